// Per-user locations, all derived from the XDG base directories so that a test
// isolates itself by pointing them at a temporary folder.
#pragma once
#include <string>

namespace orvelix::platform {

// Each is empty when there is no home folder to derive it from: $HOME, or else the
// password database's entry for our uid. Never a shared folder such as /tmp.
std::string configHome();   // $XDG_CONFIG_HOME or ~/.config
std::string stateHome();    // $XDG_STATE_HOME or ~/.local/state
std::string dataHome();     // $XDG_DATA_HOME or ~/.local/share
std::string cacheHome();    // $XDG_CACHE_HOME or ~/.cache
// $XDG_RUNTIME_DIR; without it /run/user/<uid> when that is a private folder of ours,
// else <cacheHome>/orvelix-runtime (created 0700). Empty when the fallback belongs to
// someone else, is not a folder or others may enter it.
std::string runtimeDir();

// "<base>/orvelix", created (with parents) on demand; empty when it cannot be made or
// is not a private folder of ours (see ownFolder).
std::string orvelixConfigDir();   // registry.db lives here
std::string orvelixRuntimeDir();  // shared record, handle sockets
std::string orvelixStateDir();    // log file

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirs(const std::string& path, unsigned mode = 0700);

enum class FolderAccess {
  OthersMayRead,  // no other user may create, replace or remove anything in it
  Private,        // no other user may even enter it
};
// True when `path` itself (not a symbolic link to it) is a folder of this user with
// no more access for others than `access` allows.
bool ownFolder(const std::string& path, FolderAccess access);

}  // namespace orvelix::platform
