// A driver that finds no hub running starts it, from its own folder, minimized and
// without focus, and does not wait for it: the hub opens the port a moment later and
// the driver's next link attempt succeeds.
#pragma once

namespace orvelix::common {

inline constexpr char kHubFileName[] = "orvelix";

// Starts the hub unless the one this program started last still runs (it is still
// coming up, or it found another hub and is ending). False when the hub's program could
// not be started (missing from the folder).
bool StartHubProgram();

}  // namespace orvelix::common
