// Activation files: how the session bus starts a driver program when a client creates
// its class and no instance runs (COM's local-server registration). A program writes
// its file at every start; an installation writes it too.
#pragma once
#include <string>
#include <string_view>

namespace orvelix::clientobj {

// $XDG_DATA_HOME/dbus-1/services, which the session bus reads.
std::string activationFolder();
// <activationFolder>/com.brindell.<progId>.service
std::string activationFilePath(std::string_view progId);

// The file's text: the bus name and "Exec=<program> -Embedding" (the path quoted for
// the bus's command-line parser when it needs to be).
std::string activationFileText(std::string_view progId, std::string_view program);

// Writes the file for `program` (an absolute path), replacing an older one in one
// step; leaves an identical file untouched so the bus does not reload for nothing.
// The folder must belong to this user. False with the reason in `why`.
bool writeActivationFile(std::string_view progId, const std::string& program, std::string& why);

}  // namespace orvelix::clientobj
