// The system information tool of the about window, found where Windows keeps its path
// in the registry (HKLM "SOFTWARE\Microsoft\Shared Tools\MSINFO", value PATH, else the
// folder in "SOFTWARE\Microsoft\Shared Tools Location", value MSINFO). Linux desktops
// seldom register one there.
#pragma once

namespace orvelix::focuser {

// Starts the tool; false when none is registered or it does not start.
bool StartSystemInfo();

}  // namespace orvelix::focuser
