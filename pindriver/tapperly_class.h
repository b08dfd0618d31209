// The client class Tapperly, as clients reach it on the bus under this program's ProgID
// ("OrvelixTapperly.Tapperly", "OrvelixEXPTapperly.Tapperly"). A thin adaptor on
// client_calls.h; it holds nothing.
//   PinOn(pin: int16) bool   get and put
//   Link bool                get and put
#pragma once
#include "pindriver/port_setting.h"
#include "runtime/clientobj/class_definition.h"

namespace orvelix::pindriver {

clientobj::ClassDefinition TapperlyClass(const PortSetting& port);

}  // namespace orvelix::pindriver
