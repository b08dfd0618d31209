// Per-user locations, all derived from the XDG base directories so that a test
// isolates itself by pointing them at a temporary folder.
#pragma once
#include <string>

namespace orvelix::platform {

std::string configHome();   // $XDG_CONFIG_HOME or ~/.config
std::string stateHome();    // $XDG_STATE_HOME or ~/.local/state
std::string dataHome();     // $XDG_DATA_HOME or ~/.local/share
// $XDG_RUNTIME_DIR, or /tmp/orvelix-<uid> (created 0700); empty when that folder
// belongs to someone else or is not a folder.
std::string runtimeDir();

// "<base>/orvelix", created (with parents) on demand; empty text when it cannot be made.
std::string orvelixConfigDir();   // registry.db lives here
std::string orvelixRuntimeDir();  // shared record, handle sockets (mode 0700)
std::string orvelixStateDir();    // log file

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirs(const std::string& path, unsigned mode = 0700);

}  // namespace orvelix::platform
