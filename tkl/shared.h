// Internal: this process's view of the shared record.
#pragma once
#include "platform/shared_record.h"

namespace tkl {

// The mapped record; when the mapping cannot be made, a process-private image with the
// initial values, so the library still works within this process.
orvelix::platform::SharedImage& SharedState();
inline orvelix::platform::TklShared& Shared() { return SharedState().record; }

}  // namespace tkl
