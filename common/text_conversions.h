// Stored texts into values. None of these fails: every problem gives the default.
// Blanks are spaces.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvelix::common {

std::string_view trimBlanks(std::string_view text);

// Decimal integers with an optional sign, also with the user's decimal sign, rounded
// halves to even ("2,5" -> 2 in a comma locale); out of range or not a number: default.
std::int16_t ToInteger(std::string_view text, std::int16_t defaultValue);
std::int32_t ToLong(std::string_view text, std::int32_t defaultValue);

// Digits with "." or "," in any locale; every separator is dropped and the last one
// places the point ("1.2.3" is 12.3). A sign, an exponent, an inner blank or any other
// character gives the default, and so does a value too large to hold.
double ToDouble(std::string_view text, double defaultValue);
// The same with one optional leading "-", for values that may be negative.
double ToSignedDouble(std::string_view text, double defaultValue);

// False for exactly "False", "Falso" or "0" (case and blanks count), true otherwise;
// the default for a blank text.
bool ToBoolean(std::string_view text, bool defaultValue);

// The text itself, untrimmed; the default for a blank text.
std::string ToText(std::string_view text, std::string_view defaultValue);

// A double as ToDouble and ToSignedDouble read it back, exactly: the user's decimal
// sign, no grouping, no exponent.
std::string DoubleToText(double value);

}  // namespace orvelix::common
