// Where the chip maker's boot assistant shows up: a USB serial device with the
// chip maker's vendor id and the boot assistant's product id, listed in the USB
// enumeration of the registry store like any other USB serial port.
#pragma once
#include <string>
#include <vector>

namespace orvelix::platform {
class Registry;
}

namespace orvelix::flashprog {

inline constexpr const char* kBootAssistantEnumKey =
    "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_03EB&PID_6124";

// The device paths of the boot assistants present, in the order of the registry walk.
// Instances without a port name, or whose name does not resolve, are left out.
std::vector<std::string> findBootAssistantPorts(platform::Registry& registry);

}  // namespace orvelix::flashprog
