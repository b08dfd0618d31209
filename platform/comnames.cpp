/*
 * Turns "COMn", "COMn:" and "\\.\COMn" into the port number n, then resolves that number to a
 * device path through the registry's SERIALCOMM values, falling back to /dev/ttyS<n-1>.
 */
#include "platform/comnames.h"

#include "platform/registry.h"
#include "platform/registry_path.h"

namespace orvelix::platform {

std::optional<unsigned> comPortNumber(std::string_view name) {
  if (name.substr(0, 4) == "\\\\.\\") name.remove_prefix(4);
  else if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  // Four to seven characters leave room for one to four digits after COM; a '0' right after COM
  // rules out both COM0 and leading zeros such as COM07.
  if (name.size() < 4 || name.size() > 7 || !regpath::equalFolded(name.substr(0, 3), "COM") ||
      name[3] == '0')
    return std::nullopt;
  unsigned number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

std::optional<std::string> resolveComName(Registry& registry, std::string_view name) {
  const auto number = comPortNumber(name);
  if (!number) return std::nullopt;
  std::string devicePath, com;
  // Enumeration stops at the first status other than Ok, whether that is NoMoreItems or a failure,
  // and then the ttyS fallback is used; for example, COM3 with no matching value gives /dev/ttyS2.
  for (unsigned i = 0;
       registry.enumValue(Hive::LocalMachine, kSerialCommKey, i, devicePath, com) == RegStatus::Ok; ++i) {
    if (comPortNumber(com) == number) return devicePath;
  }
  return "/dev/ttyS" + std::to_string(*number - 1);
}

}  // namespace orvelix::platform
