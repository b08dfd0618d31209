// The Focuser class as clients see it on the bus, under the build's ProgID: the ASCOM
// focuser members bound to their behaviours (ascom_focuser.h). It holds no state.
#pragma once
#include "runtime/clientobj/class_definition.h"

namespace orvelix::focuser {

clientobj::ClassDefinition FocuserClass();

}  // namespace orvelix::focuser
