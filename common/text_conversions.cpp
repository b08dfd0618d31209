/*
 * Turns stored texts into integers, doubles, booleans and text, answering every failure with the
 * caller's default, and formats doubles back. Integers are trimmed, read by parseRoundedInteger
 * with the user's decimal sign, then range-checked for their width. Doubles accept only digits and
 * '.' or ','. The number is built as an exact decimal string and handed to std::from_chars for
 * correct rounding. ToSignedDouble adds one optional leading minus on top of that.
 */
#include "common/text_conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "common/locale_number.h"

namespace orvelix::common {
namespace {

// The text is parsed as 64 bits and then checked against Int. For example, "40000" gives the
// default for int16 but 40000 for int32.
template <typename Int>
Int toRoundedInteger(std::string_view text, Int defaultValue) {
  std::string_view trimmed = trimBlanks(text);
  if (trimmed.empty()) return defaultValue;
  std::optional<std::int64_t> value = parseRoundedInteger(trimmed, decimalSign());
  if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max())
    return defaultValue;
  return static_cast<Int>(*value);
}

// The digits as one number and the last separator placing the point. The value is the
// exact decimal digits / 10^(characters after the last separator), correctly rounded.
std::optional<double> parseUnsignedDecimal(std::string_view text) {
  // Example: for "1.2.3", digits is "123" and the last separator sits at position 4. That gives
  // one decimal, so the text "123e-1" is read as 12.3.
  std::string digits;
  std::size_t separatorPos = 0;  // 1-based position of the last separator, 0: none
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '.') separatorPos = i + 1;
    else if (c >= '0' && c <= '9') digits += c;
    else return std::nullopt;
  }
  // Only separators, such as "." or ",,", gives 0.0 rather than the default.
  if (digits.empty()) return 0.0;
  // A trailing separator gives zero decimals, so "12." is 12.
  const std::size_t decimals = separatorPos == 0 ? 0 : text.size() - separatorPos;
  digits += "e-" + std::to_string(decimals);
  double value = 0.0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Infinity, and digits too many to hold, give no value, so the caller's default is used.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
  // Only ' ' is trimmed, so tabs and other whitespace stay part of the text.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int16_t ToInteger(std::string_view text, std::int16_t defaultValue) {
  return toRoundedInteger(text, defaultValue);
}

std::int32_t ToLong(std::string_view text, std::int32_t defaultValue) {
  return toRoundedInteger(text, defaultValue);
}

double ToDouble(std::string_view text, double defaultValue) {
  std::string_view trimmed = trimBlanks(text);
  if (trimmed.empty()) return defaultValue;
  return parseUnsignedDecimal(trimmed).value_or(defaultValue);
}

double ToSignedDouble(std::string_view text, double defaultValue) {
  std::string_view trimmed = trimBlanks(text);
  if (trimmed.empty()) return defaultValue;
  // Any other leading character goes to parseUnsignedDecimal. A '+' therefore fails there and
  // gives the default.
  if (trimmed[0] != '-') return parseUnsignedDecimal(trimmed).value_or(defaultValue);
  trimmed.remove_prefix(1);
  if (trimmed.empty()) return defaultValue;
  std::optional<double> magnitude = parseUnsignedDecimal(trimmed);
  if (!magnitude) return defaultValue;
  // "-0" and "-0,0" give positive zero, never negative zero.
  return *magnitude == 0.0 ? 0.0 : -*magnitude;
}

bool ToBoolean(std::string_view text, bool defaultValue) {
  if (trimBlanks(text).empty()) return defaultValue;
  // Compared untrimmed, so " False" and "false" are true.
  return !(text == "False" || text == "Falso" || text == "0");
}

std::string ToText(std::string_view text, std::string_view defaultValue) {
  // The blank check uses the trimmed text, but the text is returned untrimmed.
  return std::string(trimBlanks(text).empty() ? defaultValue : text);
}

std::string DoubleToText(double value) { return formatDouble(value, decimalSign()); }

}  // namespace orvelix::common
