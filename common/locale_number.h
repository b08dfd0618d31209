// Numbers in the user's locale: integers read with its decimal sign and rounded,
// doubles written with it. No digit grouping either way, so a stored text never
// changes meaning.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvelix::common {

// The user's decimal sign ('.' or ','); '.' when the locale's is not one ASCII character.
char decimalSign();

// An optional sign, decimal digits, optionally `decimalSign` and more digits; rounded to
// the nearest integer with halves to the even neighbour, exactly. nullopt for anything
// else (blanks, grouping, exponents, hexadecimal) and beyond the 64-bit range.
std::optional<std::int64_t> parseRoundedInteger(std::string_view text, char decimalSign);

// The shortest decimal text that reads back as the same double, with `decimalSign` and
// without exponent or grouping; "nan" or "inf" for values that are not finite.
std::string formatDouble(double value, char decimalSign);

}  // namespace orvelix::common
