// Internal: finding the controller's COM port names in the registry's USB enumeration.
#pragma once
#include <string>
#include <vector>

namespace orvelix::platform {
class Registry;
}

namespace tkl {

inline constexpr std::size_t kMaxDiscoveredPorts = 32;

// Port names ("COM7") of the USB instances of class Ports whose friendly name begins
// with "Orvelix", in enumeration order, at most kMaxDiscoveredPorts (later ones are
// ignored). A registry failure (not a missing key or value) gives no ports at all.
std::vector<std::string> FindControllerPorts(orvelix::platform::Registry& registry);

}  // namespace tkl
