// What the hub window shows for the program that holds a port: by the user code a
// driver registered, in the current language where the hub has a text for it.
#pragma once
#include <QString>
#include <cstdint>

namespace orvelix::hub {

// portIndex 0 (MAIN) or 1 (EXP); the two differ only for code 6.
QString PortUserText(std::int32_t portIndex, std::int32_t userCode);

}  // namespace orvelix::hub
