// Qt keeps files of its own in the runtime folder and, without $XDG_RUNTIME_DIR, puts
// them in a predictable folder in /tmp. A program of the suite names its own private
// runtime folder instead, and the programs it starts (a hub a driver starts, utility
// programs) find the same shared record and sockets through it.
#pragma once

namespace orvelix::common {

// Call first in main(), before the QApplication exists. Points $XDG_RUNTIME_DIR at the
// suite's runtime folder (the variable's own when it names one); leaves it alone when
// none can be made.
void UsePrivateRuntimeFolder();

}  // namespace orvelix::common
