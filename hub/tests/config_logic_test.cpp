// The configuration's pure parts: the temperature formula, the utility list file and
// the start-up command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "hub/outer_world_control.h"
#include "hub/sensor_calibration.h"
#include "hub/utility_programs.h"
#include "testing/files.h"
#include "testing/testing.h"

namespace orvelix::hub::test {
namespace {

// The halves show the rounding: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 21474836470 / 10 is
// exactly the int32 maximum and fits, while 21474836480 / 10 is one past it and is refused. 760 *
// 1e307 overflows to infinity.
TEST(CalibratedTemperature, RoundsToTheNearestHalvesToEvenAndRefusesWhatDoesNotFit) {
  const struct {
    std::int32_t raw;
    Calibration calibration;
    std::optional<std::int32_t> temperature;
  } cases[] = {
      {761, {261.0, 250.0, 1.8}, 65},  // (500 * 1.8 - 250) / 10
      {334, {84.0, 250.0, 1.8}, 20},
      {761, {133.5, 0.0, 4.88}, 306},  // 306.22
      {25, {0.0, 0.0, 1.0}, 2},        // 2.5
      {35, {0.0, 0.0, 1.0}, 4},        // 3.5
      {0, {25.0, 0.0, 1.0}, -2},       // -2.5
      {0, {-21474836470.0, 0.0, 1.0}, 2147483647},
      {0, {-21474836480.0, 0.0, 1.0}, std::nullopt},
      {761, {1.0, 0.0, 1e300}, std::nullopt},  // far beyond 32 bits
      {761, {1.0, 0.0, 1e307}, std::nullopt},  // beyond any double
  };
  for (const auto& c : cases) {
    // The trace prints c1, which tells the rows apart when one fails.
    SCOPED_TRACE(c.calibration.c1);
    EXPECT_EQ(CalibratedTemperature(c.raw, c.calibration), c.temperature);
  }
}

// For each port, the offered entries as name and command pairs in file order, and the index of the
// entry whose command matches the port's current program.
struct Expected {
  std::array<std::vector<std::pair<std::string, std::string>>, kUtilityPorts> programs;  // name, command
  std::array<std::optional<std::size_t>, kUtilityPorts> selected;
};

// Commands are compared to the current programs exactly. In the third case, ./FOCUSER does not
// match, and of two ./focuser entries the later one, index 2, is selected.
TEST(UtilityList, OffersEachPortsEntriesAndSelectsTheCurrentProgram) {
  // The third port has no current program, so it never gets a selection.
  const std::array<std::string, kUtilityPorts> current{"./focuser", "C:\\Tools\\focus.exe", ""};
  const struct {
    const char* what;
    const char* file;
    Expected expected;
  } cases[] = {
      {"an entry per port",
       "MAIN,./focuser,Focuser\nEXP,C:\\Tools\\focus.exe,My focuser\nTHIRD,./rotator,Rotator\n",
       {{{{{"Focuser", "./focuser"}}, {{"My focuser", "C:\\Tools\\focus.exe"}}, {{"Rotator", "./rotator"}}}},
        {0, 0, std::nullopt}}},
      {"comments, keywords in any case, any separator, commas in names, other lines",
       "# the suite's programs\n#MAIN,./x,y\nmain,./carrowin,Filter wheel, MAIN port\nExp;./dexlon,Dexlon\r\n"
       "some other line\n\nTHIRDx./rot,Rot\n",
       {{{{{"Filter wheel, MAIN port", "./carrowin"}}, {{"Dexlon", "./dexlon"}}, {{"Rot", "./rot"}}}}, {}}},
      {"the later of two equal entries",
       "MAIN,./focuser,First\nMAIN,./other,Other\nMAIN,./focuser,Second\nMAIN,./FOCUSER,Case counts\n",
       {{{{{"First", "./focuser"}, {"Other", "./other"}, {"Second", "./focuser"}, {"Case counts", "./FOCUSER"}}}},
        {2, std::nullopt, std::nullopt}}},
      {"a line without the comma ends the reading, selecting nothing",
       "MAIN,./focuser,Focuser\nEXP,./dexlon\nEXP,./fennimar,Filter wheel\n",
       {{{{{"Focuser", "./focuser"}}, {}, {}}}, {}}},
      {"a keyword alone", "MAIN,./focuser,Focuser\nTHIRD\nMAIN,./x,X\n", {{{{{"Focuser", "./focuser"}}, {}, {}}}, {}}},
      {"no file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The parser reads any input stream, so file contents are tested without a file on disk.
    std::istringstream file(c.file);
    const UtilityList list = ParseUtilityList(file, current);
    for (std::size_t port = 0; port < kUtilityPorts; ++port) {
      std::vector<std::pair<std::string, std::string>> programs;
      for (const UtilityProgram& program : list.programs[port]) programs.emplace_back(program.name, program.command);
      EXPECT_EQ(programs, c.expected.programs[port]) << "port " << port;
      EXPECT_EQ(list.selected[port], c.expected.selected[port]) << "port " << port;
    }
  }
}

// Its command lines are started: a list other users could have written is not read,
// and a FIFO in its place does not hold up the hub's start.
TEST(UtilityList, IsReadOnlyFromARegularFileOthersCannotWrite) {
  // The private user state gives a scratch root, so the chmod and mkfifo steps touch nothing of
  // the user's.
  orvelix::testing::ScopedUserState state;
  const std::string path = state.root() + "/utilprog.ini";
  const struct {
    const char* what;
    std::function<void()> make;
    std::size_t mainEntries;
  } cases[] = {
      {"the user's file",
       [&] {
         // The cases run in order on one path, and each make step changes what the previous one
         // left. The second case only widens the first case's permissions.
         orvelix::testing::writeFile(path, "MAIN,./focuser,Focuser\n");
         ::chmod(path.c_str(), 0644);
       },
       1},
      {"writable by everyone", [&] { ::chmod(path.c_str(), 0666); }, 0},
      {"a FIFO",
       [&] {
         // The regular file is removed first, because mkfifo fails on a path that already exists.
         std::remove(path.c_str());
         ::mkfifo(path.c_str(), 0600);
       },
       0},
      {"missing", [&] { std::remove(path.c_str()); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // A refused or missing list reads as empty, with no MAIN entries.
    EXPECT_EQ(ReadUtilityList(path, {}).programs[kMainPort].size(), c.mainEntries);
  }
}

// A path without blanks is kept as it is; one with a blank is wrapped in double quotes.
TEST(StartupCommandLine, QuotesAPathWithBlanks) {
  EXPECT_EQ(StartupCommandLine("/opt/orvelix/orvelix"), "/opt/orvelix/orvelix");
  EXPECT_EQ(StartupCommandLine("/home/ann/Observatory tools/orvelix"), "\"/home/ann/Observatory tools/orvelix\"");
}

}  // namespace
}  // namespace orvelix::hub::test
