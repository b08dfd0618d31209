/*
 * Maps between Value's five alternatives, their D-Bus signature letters and names, and text. One
 * table, indexed by ValueType, supplies letter and name. fromText parses by requested type and
 * returns nullopt on anything that is not exactly such a value; toText writes the form fromText
 * reads back.
 */
#include "runtime/clientobj/value.h"

#include <charconv>
#include <limits>

namespace orvelix::clientobj {
namespace {

struct TypeInfo {
  ValueType type;
  char code;
  std::string_view name;
};
// The rows must stay in ValueType's order, because infoOf indexes the table by the enum's value.
constexpr TypeInfo kTypes[] = {
    {ValueType::Bool, 'b', "bool"},     {ValueType::Int16, 'n', "int16"},
    {ValueType::Int32, 'i', "int32"},   {ValueType::Double, 'd', "double"},
    {ValueType::Text, 's', "text"},
};

const TypeInfo& infoOf(ValueType type) { return kTypes[static_cast<int>(type)]; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <typename Int>
std::optional<Value> integerFromText(std::string_view text) {
  // from_chars does not accept a leading '+', so it is stripped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Parsed as long long and then range-checked. For example, "40000" is a valid number but gives
  // nullopt for int16.
  if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
    return std::nullopt;
  }
  return Value(static_cast<Int>(number));
}

std::optional<Value> doubleFromText(std::string_view text) {
  std::string copy(text);
  // A comma counts as the decimal sign only when there is no point: "3,5" gives 3.5, while
  // "1,234.5" keeps its comma and fails to parse.
  if (copy.find('.') == std::string::npos) {
    if (auto comma = copy.find(','); comma != std::string::npos) copy[comma] = '.';
  }
  std::string_view digits = copy;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return Value(number);
}

}  // namespace

char signatureCode(ValueType type) { return infoOf(type).code; }

std::optional<ValueType> typeFromSignatureCode(char code) {
  for (const auto& info : kTypes) {
    if (info.code == code) return info.type;
  }
  return std::nullopt;
}

std::string signatureOf(const std::vector<ValueType>& types) {
  std::string signature;
  for (ValueType type : types) signature += signatureCode(type);
  return signature;
}

std::string_view typeName(ValueType type) { return infoOf(type).name; }

std::string describeSignature(std::string_view signature) {
  std::string out = "(";
  for (char code : signature) {
    // The separator goes before every entry but the first. "ns" gives "(int16, text)", and an
    // unknown letter x shows as 'x'.
    if (out.size() > 1) out += ", ";
    auto type = typeFromSignatureCode(code);
    out += type ? std::string(typeName(*type)) : "'" + std::string(1, code) + "'";
  }
  return out + ")";
}

std::string toText(const Value& value) {
  switch (typeOf(value)) {
    case ValueType::Bool:
      // fromText lowercases before comparing, so "True" and "False" read back.
      return std::get<bool>(value) ? "True" : "False";
    case ValueType::Int16:
      return std::to_string(std::get<std::int16_t>(value));
    case ValueType::Int32:
      return std::to_string(std::get<std::int32_t>(value));
    case ValueType::Double: {
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
      // On a conversion error the text is empty.
      return std::string(buf, ec == std::errc() ? end : buf);
    }
    case ValueType::Text:
      return std::get<std::string>(value);
  }
  return {};
}

std::optional<Value> fromText(std::string_view text, ValueType type) {
  switch (type) {
    case ValueType::Bool: {
      const std::string word = lower(text);
      if (word == "true" || word == "1") return Value(true);
      if (word == "false" || word == "0") return Value(false);
      return std::nullopt;
    }
    case ValueType::Int16:
      return integerFromText<std::int16_t>(text);
    case ValueType::Int32:
      return integerFromText<std::int32_t>(text);
    case ValueType::Double:
      return doubleFromText(text);
    case ValueType::Text:
      return Value(std::string(text));
  }
  return std::nullopt;
}

}  // namespace orvelix::clientobj
