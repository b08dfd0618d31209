// Stored texts into values and back, and the hub's value stack.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/brin_utils.h"
#include "common/locale_number.h"

namespace orvelix::common {
namespace {

// Texts with the user's decimal sign, whatever the test machine's locale is.
std::string withSign(const char* whole, const char* fraction) {
  // Built from decimalSign(), so "2<sign>5" is a decimal in whatever locale the machine has.
  return std::string(whole) + decimalSign() + fraction;
}

TEST(ToDouble, ReadsDigitsWithEitherSeparatorAndGivesTheDefaultForAnythingElse) {
  // 400 nines overflow a double and 400 zeros before the 1 underflow it; both must give the
  // default.
  const std::string tooLarge(400, '9');
  const std::string tooSmall = "0." + std::string(400, '0') + "1";
  // Only unsigned digits with "." or "," read as a number; minus, plus, exponent, hex prefix,
  // inner blank, full-width digit, NUL, invalid UTF-8 and overflow give 7.0. Blanks around the
  // digits are trimmed, and "1.2.3" reads as 12.3.
  const struct {
    std::string text;
    double expected;
  } cases[] = {
      {"261", 261.0},  {"1.8", 1.8},   {"1,8", 1.8},      {"4.88", 4.88},    {".", 0.0},
      {"5.", 5.0},     {"1.2.3", 12.3}, {"  12,5  ", 12.5}, {"007", 7.0},      {"-5", 7.0},
      {"1e3", 7.0},    {"", 7.0},      {"   ", 7.0},      {"1 2", 7.0},      {"+5", 7.0},
      {"0x10", 7.0},   {"５", 7.0},     {tooLarge, 7.0},   {tooSmall, 7.0},   {std::string(10000, '1'), 7.0},
      {std::string("1\0" "2", 3), 7.0}, {"\xff\xfe", 7.0},
  };
  for (const auto& c : cases) {
    // Cut to 20 characters so the 10000-digit case does not flood the output.
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(ToDouble(c.text, 7.0), c.expected);
  }
}

TEST(ToSignedDouble, ReadsOneLeadingMinusWithTheSameSeparatorRules) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"-100", -100.0}, {"-3,5", -3.5}, {"-3.5", -3.5}, {" -1.2.3 ", -12.3}, {"12.5", 12.5},
      {"-0", 0.0},      {"-", 7.0},     {"--5", 7.0},   {"- 5", 7.0},        {"5-", 7.0},
      {"+5", 7.0},      {"-1e3", 7.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToSignedDouble(c.text, 7.0), c.expected);
  }
}

TEST(ToInteger, ReadsSignedDecimalsRoundingHalvesToEvenAndGivesTheDefaultOutOfRange) {
  // Halves round to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, 2.51 gives 3, ".5" gives 0;
  // "32767.5" would round to 32768, past int16, so it gives the default.
  const struct {
    std::string text;
    std::int16_t expected;
  } cases[] = {
      {"40000", 3},          {"abc", 3},           {" 7 ", 7},           {"-7", -7},
      {"+7", 7},             {"32767", 32767},     {"32768", 3},         {"-32768", -32768},
      {withSign("2", "5"), 2}, {withSign("3", "5"), 4}, {withSign("-2", "5"), -2}, {withSign("2", "51"), 3},
      {withSign("5", ""), 5}, {withSign("", "5"), 0}, {withSign("", ""), 3}, {withSign("32767", "5"), 3},
      {"", 3},               {"   ", 3},           {"1e3", 3},           {"0x10", 3},
      {"1 000", 3},          {"--1", 3},           {std::string("1\0" "2", 3), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToInteger(c.text, 3), c.expected);
  }
}

TEST(ToLong, CoversTheWhole32BitRangeAndNoMore) {
  EXPECT_EQ(ToLong("2147483647", 3), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(ToLong("-2147483648", 3), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ToLong("2147483648", 3), 3);
  // 2147483647.5 rounds to even, 2147483648, one past the int32 range, so the default.
  EXPECT_EQ(ToLong(withSign("2147483647", "5"), 3), 3);
  EXPECT_EQ(ToLong("99999999999999999999999", 3), 3);
  EXPECT_EQ(ToLong("40000", 3), 40000);
}

// The locale decides the decimal sign; the other sign is no number at all, so a text
// never changes its meaning as a thousands separator would.
TEST(LocaleNumbers, AcceptOnlyTheLocalesDecimalSignAndRoundExactly) {
  // With "," as the sign, "1.000" is no number rather than a thousand; "0.5000000000000000001"
  // gives 1, so the half is judged on the digits, not on a rounded double.
  const struct {
    const char* text;
    char sign;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"2,5", ',', 2},     {"3,5", ',', 4},     {"2.5", ',', std::nullopt}, {"1.000", ',', std::nullopt},
      {"2.5", '.', 2},     {"1,000", '.', std::nullopt}, {"0.5000000000000000001", '.', 1},
      {"-0.5", '.', 0},    {"-1.5", '.', -2},   {"99999999999999999999", '.', std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRoundedInteger(c.text, c.sign), c.expected);
  }
}

TEST(DoubleToText, WritesTheLocalesSignWithoutGroupingSoTheValueReadsBackExactly) {
  // No grouping, so 1234567.25 is written "1234567,25"; 1e20 is written in full and -0.0 as "0".
  EXPECT_EQ(formatDouble(-3.5, ','), "-3,5");
  EXPECT_EQ(formatDouble(1234567.25, ','), "1234567,25");
  EXPECT_EQ(formatDouble(1e20, '.'), "100000000000000000000");
  EXPECT_EQ(formatDouble(-0.0, ','), "0");
  for (double value : {0.0, 1.8, 261.0, 0.1 + 0.2, 1e-7, 123456789.125, 1e20, 4.9e-324, 1.7e308, -3.5,
                       -1234567.25, -0.001}) {
    SCOPED_TRACE(value);
    const std::string text = DoubleToText(value);
    // NaN as the default never compares equal, so a text that fails to read fails the check.
    EXPECT_EQ(ToSignedDouble(text, std::nan("")), value) << text;
    if (value >= 0) {
      EXPECT_EQ(ToDouble(text, std::nan("")), value) << text;
    }
  }
}

TEST(ToBooleanAndToText, CompareExactlyAndKeepBlanksInsideATextThatIsNotBlank) {
  const struct {
    const char* text;
    bool expected;
  } booleans[] = {
      {"false", true}, {"Falso", false}, {"False", false}, {"0", false}, {" 0", true},
      {"False ", true}, {"", true},      {"  ", true},     {"True", true}, {"1", true},
  };
  for (const auto& c : booleans) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToBoolean(c.text, true), c.expected);
  }
  // An empty text gives the default, not a fixed value.
  EXPECT_FALSE(ToBoolean("", false));
  EXPECT_EQ(ToText("  ", "x"), "x");
  EXPECT_EQ(ToText("", "x"), "x");
  // A text with something besides blanks comes back whole, blanks included.
  EXPECT_EQ(ToText(" a ", "x"), " a ");
}

TEST(ValueStack, ReturnsValuesInReverseOrderAndStaysInsideItsArray) {
  // PushValue and PopValue share one program-wide stack; the second round passes only if the first
  // left it empty.
  for (int round = 0; round < 2; ++round) {  // the program's stack is empty again after six pops
    for (double v : {261.0, 250.0, 1.8, 84.0, 250.5, -1.8}) PushValue(v);
    for (double v : {-1.8, 250.5, 84.0, 1.8, 250.0, 261.0}) EXPECT_EQ(PopValue(), v);
  }

  ValueStack stack;
  // Popping an empty stack gives 0.0.
  EXPECT_EQ(stack.pop(), 0.0);
  // Pushes 1 to kCapacity + 1; the last push finds the stack full.
  for (int i = 1; i <= ValueStack::kCapacity + 1; ++i) stack.push(i);
  EXPECT_EQ(stack.size(), ValueStack::kCapacity);
  EXPECT_EQ(stack.pop(), ValueStack::kCapacity);  // the push onto the full stack was ignored
  while (stack.size() > 0) stack.pop();
  EXPECT_EQ(stack.pop(), 0.0);
  EXPECT_EQ(stack.size(), 0);
}

}  // namespace
}  // namespace orvelix::common
