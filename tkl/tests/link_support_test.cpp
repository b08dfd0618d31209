// Log switch, exact sleep, text values under HKEY_CURRENT_USER and the start-up list.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/paths.h"
#include "platform/registry.h"
#include "testing/other_user.h"
#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

namespace fs = std::filesystem;
using orvelix::platform::Hive;
using orvelix::platform::RegStatus;
using orvelix::platform::Registry;

constexpr const char* kSection = "Software\\Brindell\\Orvelix\\Tests";
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

class Support : public ::testing::Test {
 protected:
  // Fills a buffer of max(size, 1) + 8 bytes with 'Z' but passes only size to ReadFromRegHKCU, so
  // the 8 extra 'Z's act as a guard that must stay intact. For size 80 the buffer is 88 bytes and
  // bytes 80..87 must still read 'Z'. The max keeps a zero or negative size from giving a negative
  // length. rc and size come back to the caller.
  std::string ReadText(const char* name, int32_t& size, int& rc) {
    std::string buffer(static_cast<std::size_t>(std::max(size, 1)) + 8, 'Z');
    rc = ReadFromRegHKCU(kSection, name, buffer.data(), &size);
    return buffer;
  }
  ScopedUserState state_;
};

// ActivateLog deletes the log only when logging was off before the call. Fresh state means off, so
// the first call deletes. A second call while it is already on keeps the rewritten file. After
// DeactivateLog the next call deletes again.
TEST_F(Support, ClearsTheLogFileOnlyWhenLoggingIsSwitchedOn) {
  const fs::path log = fs::path(orvelix::platform::orvelixStateDir()) / "orvelix.log";
  auto writeLog = [&] { std::ofstream(log) << "old\n"; };
  writeLog();
  EXPECT_EQ(ActivateLog(), 0);
  EXPECT_FALSE(fs::exists(log));
  writeLog();
  EXPECT_EQ(ActivateLog(), 0);
  EXPECT_TRUE(fs::exists(log));
  EXPECT_EQ(DeactivateLog(), 0);
  EXPECT_EQ(ActivateLog(), 0);
  EXPECT_FALSE(fs::exists(log));
  EXPECT_EQ(ActivateLog(), 0);  // nothing there to delete is no error
}

// traza and errtraza take any text, null included, and write nothing. The state folder stays empty
// while the shared record still shows logActive as 1.
TEST_F(Support, DiscardsTracesEvenWithTheLogSwitchedOn) {
  ASSERT_EQ(ActivateLog(), 0);
  traza("ASCOM: Class_initialize");
  errtraza("ASCOM: error");
  traza(nullptr);
  errtraza(nullptr);
  const fs::path state = orvelix::platform::orvelixStateDir();
  EXPECT_TRUE(fs::is_empty(state)) << "no log file appears";
  RecordView view;
  EXPECT_EQ(view.word(view.record().logActive), 1);
  EXPECT_EQ(DeactivateLog(), 0);
}

// -5 is checked against a 0 ms lower bound through std::max. For 0 and -5 the 500 ms upper bound
// shows that no real sleep happened. For 25 only the lower bound is checked.
TEST_F(Support, SleepsAtLeastTheTimeAskedAndNotAtAllForZeroOrLess) {
  for (int32_t ms : {0, -5, 25}) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(trueSleep(ms), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(std::max(ms, 0)));
    if (ms <= 0) {
      EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    }
  }
}

// The returned size is compared with strlen of the expected text, a byte count, so a character
// stored as several bytes counts once per byte.
TEST_F(Support, StoresAndReadsTextValues) {
  const struct {
    const char* name;
    const char* stored;
    const char* read;
  } cases[] = {
      {"MaxStep", "abc", "abc"},
      {"Empty", nullptr, ""},  // a null text stores the empty text
      {"Lang", "Español 12ºC", "Español 12ºC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SaveToRegHKCU(kSection, c.name, c.stored), 0);
    int32_t size = 80;
    int rc = 0;
    std::string buffer = ReadText(c.name, size, rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(size, static_cast<int32_t>(std::strlen(c.read)));
    EXPECT_STREQ(buffer.c_str(), c.read);
  }
  // Reads the raw stored value to show that a null text was stored as an empty value, not merely
  // read back as empty.
  std::string data;
  Registry registry;
  ASSERT_EQ(registry.getValue(Hive::CurrentUser, kSection, "Empty", data), RegStatus::Ok);
  EXPECT_EQ(data, "");
}

// A read succeeds only when the value's length plus its terminator fits the given size. Eighty at
// size 80 fails, and at 81 it succeeds with size set to 80. A missing value also fails.
TEST_F(Support, ReadsValuesAsLongAsTheCallersBufferAllows) {
  const std::string eighty(80, 'x');
  const std::string long200(200, 'y');
  ASSERT_EQ(SaveToRegHKCU(kSection, "Eighty", eighty.c_str()), 0);
  ASSERT_EQ(SaveToRegHKCU(kSection, "Long", long200.c_str()), 0);
  const struct {
    const char* name;
    int32_t size;
    int rc;
  } cases[] = {
      {"Eighty", 80, -1},  // 80 characters and a terminator do not fit 80
      {"Eighty", 81, 0},
      {"Long", 200, -1},
      {"Long", 201, 0},
      {"Missing", 80, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
    int32_t size = c.size;
    int rc = 0;
    std::string buffer = ReadText(c.name, size, rc);
    EXPECT_EQ(rc, c.rc);
    // Each passing case has size equal to the value's length + 1, so success leaves c.size - 1. On
    // failure size keeps the caller's value.
    EXPECT_EQ(size, rc == 0 ? c.size - 1 : c.size);
    // Nothing beyond the caller's size is ever touched.
    EXPECT_EQ(buffer.substr(static_cast<std::size_t>(c.size)), std::string(8, 'Z'));
  }
  // A subkey that does not exist fails with -1, the same as a missing value.
  int32_t size = 80;
  char buffer[80];
  EXPECT_EQ(ReadFromRegHKCU("Software\\Brindell\\NoSuchKey", "MaxStep", buffer, &size), -1);
}

// One call writes both the start-up list value and an autostart desktop entry, with the command
// line copied verbatim (quotes included) after Exec=. Removal deletes both. A second removal
// returns -1.
TEST_F(Support, ListsAndUnlistsAProgramForTheSessionStart) {
  const fs::path entry = fs::path(orvelix::platform::configHome()) / "autostart" / "Orvelix.desktop";
  ASSERT_EQ(AddToStartup("Orvelix", "\"/opt/orvelix/orvelix\" -tray"), 0);
  std::string data;
  Registry registry;
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, kRunKey, "Orvelix", data), RegStatus::Ok);
  EXPECT_EQ(data, "\"/opt/orvelix/orvelix\" -tray");
  std::stringstream text;
  text << std::ifstream(entry).rdbuf();
  EXPECT_NE(text.str().find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.str().find("\nExec=\"/opt/orvelix/orvelix\" -tray\n"), std::string::npos);

  EXPECT_EQ(RemoveFromStartup("Orvelix"), 0);
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, kRunKey, "Orvelix", data), RegStatus::NotFound);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(RemoveFromStartup("Orvelix"), -1);  // not listed any more
}

// Empty names, dot entries and names with a slash are refused by both calls. The last check shows
// "../evil" produced no entry one folder up.
TEST_F(Support, RefusesStartUpNamesThatAreNoFileName) {
  for (const char* name : {"", ".", "..", "../evil", "a/b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AddToStartup(name, "/bin/true"), -1);
    EXPECT_EQ(RemoveFromStartup(name), -1);
  }
  EXPECT_FALSE(fs::exists(fs::path(orvelix::platform::configHome()) / "evil.desktop"));
}

TEST_F(Support, NeverWritesTheStartUpEntryThroughALinkOrIntoAFolderOfAnotherUser) {
  const std::string precious = state_.root() + "/precious";
  std::ofstream(precious) << "kept\n";
  // Puts symlinks to precious under both the temporary and the final entry names. It returns false
  // if either link cannot be made.
  auto plantLinks = [&](const std::string& folder) {
    for (const char* name : {"/Orvelix.desktop.tmp", "/Orvelix.desktop"})
      if (symlink(precious.c_str(), (folder + name).c_str()) != 0) return false;
    return true;
  };
  auto preciousText = [&] {
    std::stringstream text;
    text << std::ifstream(precious).rdbuf();
    return text.str();
  };

  // Our own folder with links planted under the names we write: the entry replaces
  // the link, private, and nothing is written through it.
  const std::string ours = orvelix::platform::configHome() + "/autostart";
  ASSERT_TRUE(fs::create_directories(ours));
  ASSERT_TRUE(plantLinks(ours));
  EXPECT_EQ(AddToStartup("Orvelix", "/opt/orvelix/orvelix"), 0);
  EXPECT_EQ(preciousText(), "kept\n");
  // symlink_status does not follow links, so this proves the entry replaced the link instead of
  // writing through it. The next check requires mode 0600.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ours + "/Orvelix.desktop")));
  EXPECT_EQ(fs::status(ours + "/Orvelix.desktop").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A config home where another user made the autostart folder: nothing is listed.
  if (!orvelix::testing::OtherUser::available()) return;
  orvelix::testing::SharedFolder shared;
  const std::string theirs = shared.path() + "/autostart";
  ASSERT_TRUE(orvelix::testing::OtherUser::run([&] {
    return mkdir(theirs.c_str(), 0777) == 0 && chmod(theirs.c_str(), 0777) == 0 && plantLinks(theirs);
  }));
  setenv("XDG_CONFIG_HOME", shared.path().c_str(), 1);
  // An autostart folder owned by another user is refused outright. The start-up list value stays
  // unwritten too.
  EXPECT_EQ(AddToStartup("Orvelix", "/opt/orvelix/orvelix"), -1);
  EXPECT_EQ(preciousText(), "kept\n");
  std::string data;
  Registry registry;
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, kRunKey, "Orvelix", data), RegStatus::NotFound);
}

// A plain file replaces the autostart folder so that no entry can be written. The add then fails
// without changing the existing value "old", and a new name gets no value at all.
TEST_F(Support, ListsAProgramInBothStartUpPlacesOrInNeither) {
  Registry registry;
  std::string data;
  ASSERT_EQ(AddToStartup("Orvelix", "old"), 0);
  const fs::path autostart = fs::path(orvelix::platform::configHome()) / "autostart";
  fs::remove_all(autostart);
  std::ofstream(autostart) << "a file where the folder belongs";

  EXPECT_EQ(AddToStartup("Orvelix", "new"), -1);
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, kRunKey, "Orvelix", data), RegStatus::Ok);
  EXPECT_EQ(data, "old") << "the value is as it was";
  EXPECT_EQ(AddToStartup("Orvelix2", "new"), -1);
  EXPECT_EQ(registry.getValue(Hive::CurrentUser, kRunKey, "Orvelix2", data), RegStatus::NotFound);
}

// The language is 9 before any set. A separate process reading 3082 shows the value lives in state
// shared between processes.
TEST_F(Support, SharesTheLanguageWithOtherProcesses) {
  EXPECT_EQ(TKLGetLanguage(), 9);
  EXPECT_EQ(TKLSetLanguage(3082), 0);
  Actor driver({"getlang"});
  EXPECT_EQ(driver.nextInt("getlang"), 3082);
}

}  // namespace
}  // namespace linktest
