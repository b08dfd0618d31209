// COM port names: "COMn" resolves through HKLM\HARDWARE\DEVICEMAP\SERIALCOMM (value
// name = device path, data = COMn); without a mapping COMn is /dev/ttyS<n-1>.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvelix::platform {

class Registry;

inline constexpr std::string_view kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The n of "COMn", "COMn:" or "\\.\COMn" (COM case-insensitive, 1 <= n <= 9999, no
// leading zero); nullopt for anything else.
std::optional<unsigned> comPortNumber(std::string_view name);

// Accepts "COM7", "COM7:" and "\\.\COM7" (COM case-insensitive). nullopt when the
// name is none of these forms.
std::optional<std::string> resolveComName(Registry& registry, std::string_view name);

}  // namespace orvelix::platform
