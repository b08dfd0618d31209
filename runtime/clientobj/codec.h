// Values into and out of D-Bus messages.
#pragma once
#include <dbus/dbus.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clientobj/value.h"

namespace orvelix::clientobj {

// D-Bus texts must be UTF-8 without NUL (libdbus aborts the process on anything else);
// invalid bytes and NULs become U+FFFD so that a stray byte never costs the message.
std::string toBusText(std::string_view text);

// Appends the values in order; false when memory runs out.
bool appendValues(DBusMessage* message, const std::vector<Value>& values);

// The message's arguments, when every one of them has one of the five value types.
std::optional<std::vector<Value>> readValues(DBusMessage* message);

}  // namespace orvelix::clientobj
