/*
 * Converts between Value and D-Bus message arguments for five types: boolean, int16, int32, double
 * and string. appendValues writes each value as one basic argument in order, passing text through
 * toBusText first so that only well-formed UTF-8 without NUL reaches libdbus. readValues walks the
 * arguments back into Values and rejects the message at the first argument of any other type.
 * toBusText checks the text one UTF-8 sequence at a time with validSequenceAt.
 */
#include "runtime/clientobj/codec.h"

#include <cstdint>

namespace orvelix::clientobj {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `text[i]`, 0 when there is none.
std::size_t validSequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // A lead byte 0x00 reaches the final else and counts as invalid, which is how NULs get replaced.
  if (lead >= 0x01 && lead <= 0x7F) return 1;
  std::size_t length = 0;
  // Bounds for the second byte only; they narrow for E0, ED, F0 and F4 to exclude overlong forms,
  // surrogates and code points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no UTF-16 surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid instead of being read past the end.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = byte(i + k);
    // Later continuation bytes must lie in 0x80..0xBF; e.g. E0 9F 80 fails because 0x9F is below
    // the narrowed low of 0xA0.
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string toBusText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = validSequenceAt(text, i);
    // One replacement per bad byte, then a fresh start at the next byte: "\xC3(" becomes U+FFFD
    // followed by '(' because '(' is no continuation byte.
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

bool appendValues(DBusMessage* message, const std::vector<Value>& values) {
  DBusMessageIter iter;
  dbus_message_iter_init_append(message, &iter);
  for (const Value& value : values) {
    dbus_bool_t ok = FALSE;
    switch (typeOf(value)) {
      case ValueType::Bool: {
        // dbus_bool_t is an integer type, so the bool is widened to TRUE or FALSE before
        // appending.
        dbus_bool_t b = std::get<bool>(value) ? TRUE : FALSE;
        ok = dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &b);
        break;
      }
      case ValueType::Int16: {
        dbus_int16_t n = std::get<std::int16_t>(value);
        ok = dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT16, &n);
        break;
      }
      case ValueType::Int32: {
        dbus_int32_t n = std::get<std::int32_t>(value);
        ok = dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &n);
        break;
      }
      case ValueType::Double: {
        double d = std::get<double>(value);
        ok = dbus_message_iter_append_basic(&iter, DBUS_TYPE_DOUBLE, &d);
        break;
      }
      case ValueType::Text: {
        // `text` must outlive the append; libdbus copies the string into the message.
        const std::string text = toBusText(std::get<std::string>(value));
        const char* s = text.c_str();
        ok = dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &s);
        break;
      }
    }
    // Values appended before the failure stay in the message; send throws then and the request is
    // dropped.
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<Value>> readValues(DBusMessage* message) {
  std::vector<Value> values;
  DBusMessageIter iter;
  // An argument-less reply gives an empty vector, not nullopt; call maps that to nullopt for a
  // method without a result.
  if (!dbus_message_iter_init(message, &iter)) return values;  // no arguments
  do {
    switch (dbus_message_iter_get_arg_type(&iter)) {
      case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t b = FALSE;
        dbus_message_iter_get_basic(&iter, &b);
        values.emplace_back(b != FALSE);
        break;
      }
      case DBUS_TYPE_INT16: {
        dbus_int16_t n = 0;
        dbus_message_iter_get_basic(&iter, &n);
        values.emplace_back(static_cast<std::int16_t>(n));
        break;
      }
      case DBUS_TYPE_INT32: {
        dbus_int32_t n = 0;
        dbus_message_iter_get_basic(&iter, &n);
        values.emplace_back(static_cast<std::int32_t>(n));
        break;
      }
      case DBUS_TYPE_DOUBLE: {
        double d = 0;
        dbus_message_iter_get_basic(&iter, &d);
        values.emplace_back(d);
        break;
      }
      case DBUS_TYPE_STRING: {
        const char* s = nullptr;
        dbus_message_iter_get_basic(&iter, &s);
        // A null string pointer becomes empty text.
        values.emplace_back(std::string(s ? s : ""));
        break;
      }
      default:
        // Any other type, such as an array, rejects the whole message rather than skipping that
        // argument.
        return std::nullopt;
    }
  } while (dbus_message_iter_next(&iter));
  return values;
}

}  // namespace orvelix::clientobj
