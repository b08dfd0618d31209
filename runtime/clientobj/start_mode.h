// How this program was started: by the bus because a client created its class (the
// activation file passes "-Embedding"), or by hand (a person, the hub, a start-up list).
#pragma once

namespace orvelix::clientobj {

enum class StartMode { ByHand, ByClient };

// Read from the process's own command line, so every module can ask without being
// handed argv. "-Embedding" and "/Embedding" count, in any case.
StartMode startMode();

}  // namespace orvelix::clientobj
