// The client class Carrowin: what clients create by the build's ProgID. It holds no
// state; every object reaches the one driver of the process.
#pragma once
#include "runtime/clientobj/class_definition.h"

namespace orvelix::filterwheel {

// FocusOffsets(i), Names(i), Position, Connected and SetupDialog. The release of the
// last object of a program started by a client, or no object at all for a while after
// such a start, closes the hand box, which ends the program.
clientobj::ClassDefinition CarrowinClass();

}  // namespace orvelix::filterwheel
