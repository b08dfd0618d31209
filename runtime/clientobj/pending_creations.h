// For a program started by a client whose start-up failed: the client's creation is
// waiting for the program on the bus, and must get the start-up error (code, source,
// description) instead of a bare "the program exited".
//
//   try { StartDriver(); }
//   catch (const ClientError& error) {
//     if (startMode() == StartMode::ByClient) failPendingCreations(kProgId, error);
//     return 1;
//   }
//
// Call it instead of starting the Server, then end the program.
#pragma once
#include <string_view>

#include "runtime/clientobj/client_error.h"

namespace orvelix::clientobj {

// Takes the class's name for a moment, answers every call the bus held for this
// program with `error`, and gives the name up again. Does nothing when there is no bus
// or another program serves the name.
void failPendingCreations(std::string_view progId, const ClientError& error);

}  // namespace orvelix::clientobj
