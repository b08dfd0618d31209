// The web addresses the drivers' windows open (their logos and the start-up message
// that asks for the ASCOM platform).
#pragma once

namespace orvelix::common {

inline constexpr char kAscomWebSite[] = "https://ascom-standards.org/";
// The maker's page; one place to change it.
inline constexpr char kMakerWebSite[] = "https://www.brindell.example/orvelix/";

}  // namespace orvelix::common
