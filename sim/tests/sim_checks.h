// A check the simulator's tests share: its registry mapping.
#pragma once
#include <string>

#include "platform/registry.h"

namespace orvelix::testing {

// The COM name SERIALCOMM maps `devicePath` to; "" when there is none.
std::string comOf(platform::Registry& registry, const std::string& devicePath);

}  // namespace orvelix::testing
