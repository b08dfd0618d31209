// orvelix-reg as a person and a script use it: a real process on a real store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/testing.h"

namespace orvelix {
namespace {

namespace fs = std::filesystem;

struct RegRun {
  int status;
  std::string out, err;
};

// Runs orvelix-reg with its standard output captured and its standard error in a file,
// blind to the USB devices of the machine running the test.
RegRun runReg(const testing::ScopedUserState& state, const std::vector<std::string>& args) {
  // The shell runs the binary as $0 with the test's arguments as $@, setting ORVELIX_SYSFS_ROOT
  // and sending stderr to a file under the state's root. The root is placed in single quotes, so
  // it must not contain one.
  const std::string errFile = state.root() + "/reg-stderr";
  const std::string script =
      "ORVELIX_SYSFS_ROOT='" + state.root() + "/no-sysfs' exec \"$0\" \"$@\" 2>'" + errFile + "'";
  std::vector<std::string> argv = {"/bin/sh", "-c", script, testing::binPath("orvelix-reg")};
  argv.insert(argv.end(), args.begin(), args.end());
  testing::ChildProcess child(argv, true);
  RegRun run{-1, "", ""};
  std::string line;
  while (child.readLine(line)) run.out += line + "\n";
  run.status = child.wait();
  std::ifstream in(errFile);
  std::ostringstream err;
  err << in.rdbuf();
  run.err = err.str();
  return run;
}

TEST(OrvelixReg, ShowsTheUsageAndExits2OnBadUsage) {
  testing::ScopedUserState state;
  // Every case fails before the store is touched: no verb, an unknown verb, too few or too many
  // words for set, get without NAME, delete alone, delete of a hive, list with too few or too many
  // words, an unknown hive, a key with no hive, and a hive the tool does not accept.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", "HKCU\\Software"},
      {"set", "HKCU\\Software\\X", "Name"},
      {"set", "HKCU\\Software\\X", "Name", "data", "extra"},
      {"get", "HKCU\\Software\\X"},
      {"delete"},
      {"delete", "HKCU\\"},
      {"list"},
      {"list", "HKCU\\Software", "extra"},
      {"get", "HKXX\\Software\\X", "Name"},
      {"set", "Software\\X", "Name", "data"},
      {"export", "HKEY_CLASSES_ROOT\\X"},
  };
  for (const auto& args : cases) {
    const RegRun run = runReg(state, args);
    const std::string shown = args.empty() ? "(none)" : args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.err.find("usage: orvelix-reg"), std::string::npos) << shown;
    // The reason line must come first, before the usage, and stdout must stay empty.
    EXPECT_EQ(run.err.find("orvelix-reg: "), 0u) << "a reason comes first: " << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
}

TEST(OrvelixReg, SetsGetsListsAndDeletesValuesAndKeys) {
  testing::ScopedUserState state;
  const std::string key = "HKCU\\Software\\Brindell\\Orvelix";
  ASSERT_EQ(runReg(state, {"set", key, "Language", "Español ºC"}).status, 0);
  ASSERT_EQ(runReg(state, {"set", key, "", "default"}).status, 0);
  ASSERT_EQ(runReg(state, {"set", key + "\\Focuser", "MaxStep", "60000"}).status, 0);

  // Key path and value name are matched regardless of case, and the data comes back unchanged,
  // non-ASCII letters included.
  RegRun run = runReg(state, {"get", "hkey_current_user\\SOFTWARE\\brindell\\orvelix", "LANGUAGE"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Español ºC\n");

  run = runReg(state, {"list", key});
  EXPECT_EQ(run.status, 0);
  // Subkeys come first with a trailing backslash, then the values, with the default one shown as
  // @.
  EXPECT_EQ(run.out, "Focuser\\\n@=default\nLanguage=Español ºC\n");

  EXPECT_EQ(runReg(state, {"delete", key, "Language"}).status, 0);
  run = runReg(state, {"get", key, "Language"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not found"), std::string::npos);
  // Deleting a value that is already gone is reported as missing, with status 1.
  EXPECT_EQ(runReg(state, {"delete", key, "Language"}).status, 1);

  // Deleting the key also removes its Focuser subkey, and the parent is left with nothing to list.
  EXPECT_EQ(runReg(state, {"delete", key}).status, 0);
  EXPECT_EQ(runReg(state, {"list", key}).status, 1);
  EXPECT_EQ(runReg(state, {"list", key + "\\Focuser"}).status, 1);
  EXPECT_EQ(runReg(state, {"list", "HKCU\\Software\\Brindell"}).out, "");
}

TEST(OrvelixReg, ExportsEverythingBelowAKeyWithTextsEscaped) {
  testing::ScopedUserState state;
  ASSERT_EQ(runReg(state, {"set", "HKLM\\Software\\ASCOM\\Focuser Drivers\\OrvelixFocuser.Focuser", "", "Orvelix"})
                .status,
            0);
  ASSERT_EQ(runReg(state, {"set", "HKLM\\Software\\Orvelix", "Log", "c:\\orvelix.log"}).status, 0);
  ASSERT_EQ(runReg(state, {"set", "HKLM\\Software\\Orvelix", "Say \"hi\"", "two\nlines"}).status, 0);

  // The key is given in long form and lower case. The header for the given key keeps that
  // spelling, while the children appear with their stored names.
  const RegRun run = runReg(state, {"export", "HKEY_LOCAL_MACHINE\\software"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Every key below gets its header and a blank line, even keys without values, in pre-order.
  // Backslash, quote and line feed are escaped inside the quotes.
  EXPECT_EQ(run.out,
            "[HKLM\\software]\n\n"
            "[HKLM\\software\\ASCOM]\n\n"
            "[HKLM\\software\\ASCOM\\Focuser Drivers]\n\n"
            "[HKLM\\software\\ASCOM\\Focuser Drivers\\OrvelixFocuser.Focuser]\n"
            "@=\"Orvelix\"\n\n"
            "[HKLM\\software\\Orvelix]\n"
            "\"Log\"=\"c:\\\\orvelix.log\"\n"
            "\"Say \\\"hi\\\"\"=\"two\\nlines\"\n\n");

  const RegRun all = runReg(state, {"export"});
  EXPECT_EQ(all.status, 0);
  // When no key is given, the empty hive headers come first, current user before local machine.
  EXPECT_EQ(all.out.find("[HKCU]\n\n[HKLM]\n\n[HKLM\\Software]\n"), 0u) << all.out;
  EXPECT_EQ(runReg(state, {"export", "HKCU\\Missing"}).status, 1);
}

// A key or value name with a line break must not forge a line of its own, which a
// script reading list or export (such as the demo) would take for a real key.
TEST(OrvelixReg, EscapesNamesAndDataSoThatNoLineCanBeForged) {
  testing::ScopedUserState state;
  // The part after the line feed contains a backslash, so the key is two components, x plus line
  // feed plus [HKLM, and Forged]. The expected output shows that neither can start a line of its
  // own.
  const std::string key = "HKLM\\Software\\x\n[HKLM\\Forged]";
  ASSERT_EQ(runReg(state, {"set", key, "Bad=Name\r", "50%\n@=x"}).status, 0);
  ASSERT_EQ(runReg(state, {"set", key, "@", "at"}).status, 0);
  ASSERT_EQ(runReg(state, {"set", key, "Esc", "\x1b[31mred\t"}).status, 0);

  RegRun run = runReg(state, {"export", "HKLM\\Software"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The line feed in a key name shows as %0A, and a value named @ is quoted, so it is not taken
  // for the default. ESC and tab become \x1B and \x09.
  EXPECT_EQ(run.out,
            "[HKLM\\Software]\n\n"
            "[HKLM\\Software\\x%0A[HKLM]\n\n"
            "[HKLM\\Software\\x%0A[HKLM\\Forged]]\n"
            "\"@\"=\"at\"\n"
            "\"Bad=Name\\r\"=\"50%\\n@=x\"\n"
            "\"Esc\"=\"\\x1B[31mred\\x09\"\n\n");

  run = runReg(state, {"list", "HKLM\\Software"});
  EXPECT_EQ(run.out, "x%0A[HKLM\\\n");
  run = runReg(state, {"list", key});
  EXPECT_EQ(run.status, 0) << run.err;
  // In list output, the @ value shows as %40; = and carriage return in a name show as %3D and %0D;
  // % and the line feed in data show as %25 and %0A.
  EXPECT_EQ(run.out, "%40=at\nBad%3DName%0D=50%25%0A@=x\nEsc=%1B[31mred%09\n");

  EXPECT_NE(runReg(state, {"--help"}).out.find("%0A"), std::string::npos) << "the escapes are documented";
}

TEST(OrvelixReg, RefusesAKeyTooDeepToStoreAsBadUsage) {
  testing::ScopedUserState state;
  std::string key = "HKCU\\K";
  // This builds forty K components in all, which the test expects the store to refuse as too deep.
  for (int level = 1; level < 40; ++level) key += "\\K";
  const RegRun run = runReg(state, {"set", key, "n", "d"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("too deep"), std::string::npos) << run.err;
  // No part of the key may be left behind by the refused set.
  EXPECT_EQ(runReg(state, {"list", "HKCU\\K"}).status, 1) << "nothing was created";
}

TEST(OrvelixReg, SaysWhatIsWrongWithAnUnusableStoreAndFails) {
  struct Case {
    const char* what;
    void (*arrange)(const std::string& configHome);
    const char* reason;
  };
  const Case cases[] = {
      {"config home is a file",
       [](const std::string& home) {
         // A plain file sits where the config folder should be.
         fs::remove_all(home);
         std::ofstream(home) << "not a folder";
       },
       "cannot create this folder"},
      {"store is not a database",
       [](const std::string& home) {
         fs::create_directories(home + "/orvelix");
         // A file of 4096 x bytes sits where the store's database is expected.
         std::ofstream(home + "/orvelix/registry.db") << std::string(4096, 'x');
       },
       "not a database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedUserState state;
    // The config home is taken from XDG_CONFIG_HOME as the state left it, and the store in it is
    // broken before any run.
    c.arrange(getenv("XDG_CONFIG_HOME"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "HKCU\\Software\\X", "n", "d"}, {"get", "HKCU\\Software\\X", "n"},
          {"list", "HKCU\\Software"}, {"delete", "HKCU\\Software"}, {"export"}}) {
      // Every verb, bare export included, must exit 3 with both the general message and the
      // store's own reason.
      const RegRun run = runReg(state, args);
      EXPECT_EQ(run.status, 3) << args[0];
      EXPECT_NE(run.err.find("cannot use the registry store"), std::string::npos) << args[0] << ": " << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << args[0] << ": " << run.err;
    }
  }
}

}  // namespace
}  // namespace orvelix
