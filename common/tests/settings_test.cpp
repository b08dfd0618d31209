// Settings through the real libtkl.so, loaded as a program loads it, on a private store.
#include <gtest/gtest.h>

#include <string>

#include "common/brin_utils.h"
#include "common/tkl_binding.h"
#include "common/windows_api.h"
#include "platform/registry.h"
#include "testing/testing.h"

namespace orvelix::common {
namespace {

using orvelix::platform::Hive;
using orvelix::platform::RegStatus;
using orvelix::platform::Registry;

// The library stores a section under Software\Brindell\Orvelix\<section>, so
// SaveRegSetting(kSection, "", ...) writes under kKey. A non-empty sub-group adds one more key
// level below it.
constexpr const char* kSection = "OrvelixFocuser.Focuser";
constexpr const char* kKey = "Software\\Brindell\\Orvelix\\OrvelixFocuser.Focuser";

// Each test gets its own private store through state_, a Registry that reads and writes raw values
// without going through the library, and a freshly loaded libtkl.so. GetRegSetting and
// SaveRegSetting reach the store only through that library.
class Settings : public ::testing::Test {
 protected:
  // library_ is already loaded by its member initializer when SetUp runs. This assertion only
  // stops a test whose load failed.
  void SetUp() override { ASSERT_GT(library_, 0); }
  // FreeLib returns false for a handle that is not loaded. A test that freed the library itself
  // and set library_ to -1 therefore passes through here harmlessly.
  void TearDown() override { FreeLib(library_); }

  void storeRaw(const char* name, const std::string& data, const char* key = kKey) {
    // Writes straight into the store, past every check of the library. Tests can therefore plant
    // texts that SaveRegSetting would refuse.
    ASSERT_EQ(registry_.setValue(Hive::CurrentUser, key, name, data), RegStatus::Ok);
  }
  std::string readRaw(const char* name, const char* key = kKey) {
    // The result of getValue is not checked. This marker is what the caller sees whenever getValue
    // leaves data as it was.
    std::string data = "<missing>";
    registry_.getValue(Hive::CurrentUser, key, name, data);
    return data;
  }

  orvelix::testing::ScopedUserState state_;
  Registry registry_;
  std::int32_t library_ = LoadLib(kTklFileName);
};

// Stored text is trimmed of spaces only, so an inner tab survives. The length limit is inclusive:
// kMaxSettingLength characters read back, and one more gives the default. Embedded NUL, control
// bytes and invalid UTF-8 also give the default.
TEST_F(Settings, GiveTheStoredTextTrimmedOrTheDefaultForAnythingUnreadable) {
  const struct {
    const char* label;
    std::optional<std::string> stored;
    std::string expected;
  } cases[] = {
      {"blanks around", "  12  ", "12"},
      {"inner blank and tab kept", "a b\tc", "a b\tc"},
      {"only blanks", "    ", "dflt"},
      {"empty", "", "dflt"},
      {"missing", std::nullopt, "dflt"},
      {"80 characters", std::string(80, 'x'), std::string(80, 'x')},
      {"longest read in full", std::string(kMaxSettingLength, 'x'), std::string(kMaxSettingLength, 'x')},
      {"one too long", std::string(kMaxSettingLength + 1, 'x'), "dflt"},
      {"10,000 characters", std::string(10000, '7'), "dflt"},
      {"embedded NUL", std::string("12\0" "34", 5), "dflt"},
      {"control bytes", "\x01\x02\x1b[2J", "dflt"},
      {"not UTF-8", "\xff\xfe\xc3", "dflt"},
      {"accented", " Español 12ºC ", "Español 12ºC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared for every case, so the "missing" case and the short cases never see the value left
    // by the case before.
    registry_.deleteValue(Hive::CurrentUser, kKey, "Value");
    if (c.stored) storeRaw("Value", *c.stored);
    // An empty sub-group reads directly under kKey.
    EXPECT_EQ(GetRegSetting(kSection, "", "Value", "dflt"), c.expected);
  }
  // The default comes back exactly as given, spaces included. Only stored text is trimmed.
  EXPECT_EQ(GetRegSetting(kSection, "", "Missing", "  as given "), "  as given ");
}

// The sub-group becomes a subkey whose name keeps its non-ASCII characters. Values are stored byte
// for byte.
TEST_F(Settings, AreStoredUnderTheSectionAndSubGroupExactlyAsWritten) {
  SaveRegSetting(kSection, "", "MaxStep", "25000");
  SaveRegSetting(kSection, "Profile Ñandú", "Slope", DoubleToText(-3.25));
  SaveRegSetting("Orvelix", "", "LangName", "Español, 12ºC");

  EXPECT_EQ(readRaw("MaxStep"), "25000");
  EXPECT_EQ(readRaw("Slope", "Software\\Brindell\\Orvelix\\OrvelixFocuser.Focuser\\Profile Ñandú"),
            DoubleToText(-3.25));
  EXPECT_EQ(readRaw("LangName", "Software\\Brindell\\Orvelix\\Orvelix"), "Español, 12ºC");
  // A section other than kSection reads back the same way as it was written.
  EXPECT_EQ(GetRegSetting("Orvelix", "", "LangName", ""), "Español, 12ºC");
  // A negative slope survives a restart of the focuser.
  EXPECT_EQ(ToSignedDouble(GetRegSetting(kSection, "Profile Ñandú", "Slope", ""), 0.0), -3.25);
}

// Each bad text is one that GetRegSetting would answer with its default. Saving it must leave the
// earlier "good" in place.
TEST_F(Settings, KeepTheStoredValueWhenTheNewOneCouldNotBeReadBack) {
  SaveRegSetting(kSection, "", "Name", "good");
  for (const std::string& bad : {std::string(10000, 'x'), std::string("a\0b", 3), std::string("\x07"),
                                 std::string("\xc3\x28")}) {
    SaveRegSetting(kSection, "", "Name", bad);
    EXPECT_EQ(readRaw("Name"), "good");
  }
  // A section or value name with an embedded NUL must not write anything. The read below checks
  // that Name under kKey is still "good".
  SaveRegSetting(std::string("Orvelix\0x", 9), "", "Name", "elsewhere");
  SaveRegSetting(kSection, "", std::string("Na\0me", 5), "elsewhere");
  EXPECT_EQ(readRaw("Name"), "good");
}

// After FreeLib the library's exports only fail, so reads give the default and saves write
// nothing. library_ is set to -1 so that TearDown's FreeLib simply returns false.
TEST_F(Settings, WithoutTheLibraryGiveTheDefaultAndStoreNothing) {
  SaveRegSetting(kSection, "", "MaxStep", "25000");
  ASSERT_TRUE(FreeLib(library_));
  library_ = -1;
  EXPECT_EQ(GetRegSetting(kSection, "", "MaxStep", "dflt"), "dflt");
  SaveRegSetting(kSection, "", "MaxStep", "1");
  EXPECT_EQ(readRaw("MaxStep"), "25000");
}

}  // namespace
}  // namespace orvelix::common
