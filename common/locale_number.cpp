/*
 * Reads and writes numbers with the user's decimal sign. decimalSign picks the sign once,
 * parseRoundedInteger turns a field's text into a rounded 64-bit integer, and formatDouble writes
 * the shortest exact decimal.
 */
#include "common/locale_number.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <limits>

namespace orvelix::common {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Stops value*10+digit from passing INT64_MAX: with value 922337203685477580, digit 7 still fits
// and gives the maximum, but digit 8 fails.
bool addDigit(std::int64_t& value, int digit) {
  if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return false;
  value = value * 10 + digit;
  return true;
}

}  // namespace

char decimalSign() {
  // Computed once per process, so a locale change while the program runs is not seen.
  static const char sign = [] {
    const QString point = QLocale::system().decimalPoint();
    const bool usable = point.size() == 1 && point[0].unicode() < 128 && !point[0].isDigit() &&
                        point[0] != u'-' && point[0] != u'+' && !point[0].isSpace();
    return usable ? static_cast<char>(point[0].unicode()) : '.';
  }();
  return sign;
}

std::optional<std::int64_t> parseRoundedInteger(std::string_view text, char decimalSign) {
  std::size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++pos;
  std::int64_t value = 0;
  std::size_t wholeDigits = 0;
  for (; pos < text.size() && isDigit(text[pos]); ++pos, ++wholeDigits) {
    if (!addDigit(value, text[pos] - '0')) return std::nullopt;
  }
  std::string_view fraction;
  if (pos < text.size() && text[pos] == decimalSign) {
    std::size_t start = ++pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    fraction = text.substr(start, pos - start);
  }
  // Rejects trailing characters and texts without any digit, such as "-" or ","; with ',' as the
  // sign, "5," and ",5" are accepted.
  if (pos != text.size() || (wholeDigits == 0 && fraction.empty())) return std::nullopt;

  if (!fraction.empty()) {
    // Rounds the magnitude, so negatives mirror positives: "2,5" gives 2, "3,5" gives 4, "2,51"
    // gives 3 and "-2,5" gives -2.
    const bool beyondHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
    const char first = fraction[0];
    const bool up = first > '5' || (first == '5' && (beyondHalf || value % 2 != 0));
    if (up) {
      // Rounding up past INT64_MAX is out of range.
      if (value == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
      ++value;
    }
  }
  return negative ? -value : value;
}

std::string formatDouble(double value, char decimalSign) {
  if (value == 0.0) return "0";  // also for -0.0
  // Fixed notation of the shortest round trip: at most 309 digits before the point
  // and about 330 after it.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  std::replace(text.begin(), text.end(), '.', decimalSign);
  return text;
}

}  // namespace orvelix::common
