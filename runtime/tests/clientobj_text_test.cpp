// The texts of the client-object layer: values typed from text and back, error names
// and messages, what may cross the bus, and the activation file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "runtime/clientobj/activation.h"
#include "runtime/clientobj/codec.h"
#include "runtime/clientobj/names.h"
#include "runtime/clientobj/value.h"
#include "testing/testing.h"

namespace orvelix::clientobj {
namespace {

// Bool accepts "True", "false" and "1" but not "yes"; Int16 stops at its range (40000 is refused);
// Int32 takes a leading '+' but refuses 2147483648, one past its maximum, as well as trailing
// letters and empty text; Double takes a comma as the decimal sign ("1,5" is 1.5) but refuses a
// second separator; Text is kept with its blanks.
TEST(ValuesFromText, TakeWhatTheTypeHoldsAndRefuseTheRest) {
  struct Case {
    const char* text;
    ValueType type;
    std::optional<Value> expected;
  };
  const Case cases[] = {
      {"True", ValueType::Bool, true},       {"false", ValueType::Bool, false},
      {"1", ValueType::Bool, true},          {"yes", ValueType::Bool, std::nullopt},
      {"-32768", ValueType::Int16, std::int16_t{-32768}},
      {"40000", ValueType::Int16, std::nullopt},
      {"+25100", ValueType::Int32, std::int32_t{25100}},
      {"2147483648", ValueType::Int32, std::nullopt},
      {"12abc", ValueType::Int32, std::nullopt}, {"", ValueType::Int32, std::nullopt},
      {"1,5", ValueType::Double, 1.5},       {"-0.125", ValueType::Double, -0.125},
      {"1.2.3", ValueType::Double, std::nullopt},
      {" Deep red ", ValueType::Text, std::string(" Deep red ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing optionals checks in one step both that a value was refused and that an accepted
    // one has the expected type and value.
    EXPECT_EQ(fromText(c.text, c.type), c.expected);
  }
}

// 0.1 and 1e-300 only survive the round trip if toText writes enough digits, and the text sample
// holds multibyte UTF-8.
TEST(ValuesAsText, ReadBackToTheSameValue) {
  for (const Value& value : {Value(true), Value(std::int16_t{-7}), Value(std::int32_t{70000}),
                             Value(0.1), Value(1e-300), Value(std::string("Español ºC"))}) {
    EXPECT_EQ(fromText(toText(value), typeOf(value)), value) << toText(value);
  }
  // A bool is written capitalised, and a whole double without a fraction, e.g. 4.0 as "4".
  EXPECT_EQ(toText(Value(false)), "False");
  EXPECT_EQ(toText(Value(4.0)), "4");
}

// codeOfErrorName accepts exactly eight hex digits after the prefix, refusing seven, a non-hex
// 'G', nine, and a name outside the prefix.
TEST(ErrorNames, CarryTheCodeAsEightHexDigitsAndNothingElse) {
  EXPECT_EQ(errorName(0x80040402), "com.brindell.Error.E80040402");
  EXPECT_EQ(codeOfErrorName("com.brindell.Error.E8004040A"), 0x8004040Au);
  for (const char* other : {"com.brindell.Error.E8004040", "com.brindell.Error.E8004040G",
                            "com.brindell.Error.E800404021", "org.freedesktop.DBus.Error.Failed"}) {
    EXPECT_EQ(codeOfErrorName(other), std::nullopt) << other;
  }
}

// errorMessage puts the source before the description, separated by a line feed; splitting at the
// first line feed only lets the description keep its own.
TEST(ErrorMessages, SplitAtTheFirstLineFeedSoTheDescriptionKeepsItsOwn) {
  const std::string message = errorMessage("Orvelix Focuser", "Component or DLL missing\nFailed to load libtkl.so");
  EXPECT_EQ(message, "Orvelix Focuser\nComponent or DLL missing\nFailed to load libtkl.so");
  SourcedText text = splitErrorMessage(message);
  EXPECT_EQ(text.source, "Orvelix Focuser");
  EXPECT_EQ(text.description, "Component or DLL missing\nFailed to load libtkl.so");
  // A message with no line feed is taken as all description.
  EXPECT_EQ(splitErrorMessage("no source").description, "no source");
}

// Valid UTF-8, including a four-byte character, passes unchanged; each byte the bus would refuse
// becomes U+FFFD, encoded EF BF BD.
TEST(BusText, KeepsUtf8AndReplacesWhatTheBusWouldRefuse) {
  EXPECT_EQ(toBusText("Español ºC 😀"), "Español ºC 😀");
  EXPECT_EQ(toBusText(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(toBusText("Espa\xF1ol"), "Espa\xEF\xBF\xBDol");     // Latin-1
  // Each of the surrogate's three bytes is replaced on its own, giving three replacement
  // characters, and a sequence cut after two bytes gives two.
  EXPECT_EQ(toBusText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(toBusText("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
}

// A ProgID needs at least one dot between non-empty parts, and no part may start with a digit or
// hold a blank or a hyphen.
TEST(ProgIds, AreThoseThatMakeABusName) {
  for (const char* good : {"OrvelixFocuser.Focuser", "OrvelixEXPFW.Carrowin", "OrvelixTapperly.Tapperly"}) {
    EXPECT_TRUE(validProgId(good)) << good;
  }
  for (const char* bad : {"", "Orvelix..Focuser", ".Focuser", "Orvelix.", "Orvelix Focuser.Focuser",
                          "Orvelix.9Focuser", "Orvelix-Focuser.Focuser"}) {
    EXPECT_FALSE(validProgId(bad)) << bad;
  }
}

TEST(TheActivationFile, NamesTheProgramWithEmbeddingAndQuotesAPathWithBlanks) {
  EXPECT_EQ(activationFileText("OrvelixFocuser.Focuser", "/opt/orvelix/focuser"),
            "[D-BUS Service]\nName=com.brindell.OrvelixFocuser.Focuser\n"
            "Exec=/opt/orvelix/focuser -Embedding\n");
  // A path holding blanks is wrapped in single quotes, and each quote inside it is written as '\''
  // (close, escaped quote, reopen).
  EXPECT_EQ(activationFileText("A.B", "/home/ann/My Programs/it's/focuser"),
            "[D-BUS Service]\nName=com.brindell.A.B\n"
            "Exec='/home/ann/My Programs/it'\\''s/focuser' -Embedding\n");
}

// ScopedUserState keeps the file out of the real user's directories.
TEST(TheActivationFile, IsWrittenPrivatelyAndLeftAloneWhenUnchanged) {
  testing::ScopedUserState state;
  std::string why;
  ASSERT_TRUE(writeActivationFile("A.B", "/opt/a", why)) << why;
  struct stat first {};
  ASSERT_EQ(stat(activationFilePath("A.B").c_str(), &first), 0);
  EXPECT_EQ(first.st_mode & 0777, 0600u);
  ASSERT_TRUE(writeActivationFile("A.B", "/opt/a", why));
  struct stat again {};
  ASSERT_EQ(stat(activationFilePath("A.B").c_str(), &again), 0);
  // An unchanged inode shows the identical file was left in place rather than replaced.
  EXPECT_EQ(again.st_ino, first.st_ino) << "an identical file is not rewritten";
  // A new path rewrites the file, while an invalid ProgID is refused.
  ASSERT_TRUE(writeActivationFile("A.B", "/opt/b", why));
  EXPECT_FALSE(writeActivationFile("not a progid", "/opt/a", why));
}

}  // namespace
}  // namespace orvelix::clientobj
