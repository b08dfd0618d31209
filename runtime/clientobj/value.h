// The values that cross between a client and a driver's object: the five types a
// member's arguments and results may have, as D-Bus carries them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvelix::clientobj {

// In the order of Value's alternatives.
enum class ValueType { Bool, Int16, Int32, Double, Text };

using Value = std::variant<bool, std::int16_t, std::int32_t, double, std::string>;

inline ValueType typeOf(const Value& value) { return static_cast<ValueType>(value.index()); }

// The D-Bus signature letter: b n i d s.
char signatureCode(ValueType type);
std::optional<ValueType> typeFromSignatureCode(char code);
std::string signatureOf(const std::vector<ValueType>& types);
// "bool", "int16", "int32", "double", "text".
std::string_view typeName(ValueType type);
// "(int16, text)" from a D-Bus signature; "()" when empty.
std::string describeSignature(std::string_view signature);

// A value as one line of text: True/False, decimal numbers (a double in its shortest
// exact form, '.' as decimal sign), texts unchanged.
std::string toText(const Value& value);
// The reverse for a value of a known type; nullopt when the text is not such a value
// (out of range, not a number, not a truth value). Doubles take '.' or ','.
std::optional<Value> fromText(std::string_view text, ValueType type);

// The C++ type of each alternative, for typed members.
template <typename T>
constexpr ValueType valueTypeOf() {
  if constexpr (std::is_same_v<T, bool>) return ValueType::Bool;
  else if constexpr (std::is_same_v<T, std::int16_t>) return ValueType::Int16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return ValueType::Int32;
  else if constexpr (std::is_same_v<T, double>) return ValueType::Double;
  else {
    static_assert(std::is_same_v<T, std::string>,
                  "member types are bool, int16_t, int32_t, double and std::string");
    return ValueType::Text;
  }
}

}  // namespace orvelix::clientobj
