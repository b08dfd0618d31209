// Process helpers: own folder, detached start with a show state, liveness.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvelix::platform {

enum class ShowState { Normal, Minimized };

std::string ownExecutablePath();  // from /proc/self/exe
std::string ownFolder();          // folder of ownExecutablePath(), no trailing slash

// Starts a program detached from this process (own session, not a child that must be
// reaped), with ORVELIX_SHOW set to "normal" or "minimized". argv[0] is the program
// path (searched in PATH when it has no slash). Returns its pid, or -1 when it could
// not be started (a missing file is reported here, not later).
pid_t startDetached(const std::vector<std::string>& argv, ShowState show);
// The same for a command line split on blanks, honouring double quotes.
pid_t startDetachedCommandLine(const std::string& commandLine, ShowState show);

// Death is decided by kill(pid, 0) failing with ESRCH, never by a failed look into
// /proc (a process out of descriptors, or a restricted /proc, would take the living
// for dead). Neither allocates, so a waiting loop may call them as often as it likes.
bool pidExists(pid_t pid);  // false for pid <= 0; true for a zombie
bool pidAlive(pid_t pid);   // pidExists, and not a zombie as far as its stat could be read

}  // namespace orvelix::platform
