/*
 * Tests the process helpers: detached starts with a show state, splitting a quoted command line,
 * refusing programs that cannot run, pid liveness, and the path of the running test binary. Most
 * tests start io_show_env, which writes "<ORVELIX_SHOW or -> <pid>" to a report file. shownState
 * polls that file and strips the pid, so each check also shows that the pid returned by the start
 * call belongs to the process that ran. Every test runs under a ScopedUserState.
 */
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"
#include "testing/testing.h"

using namespace orvelix::platform;
using orvelix::testing::ChildProcess;
using orvelix::testing::ScopedUserState;
using orvelix::testing::testBinPath;
using orvelix::testing::waitUntil;

namespace {

// Returns only the first line, or an empty string while the file is missing, so callers can poll
// on it.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Waits for the report of io_show_env and checks it came from `pid`.
std::string shownState(const std::string& report, pid_t pid) {
  // Because io_show_env renames its report into place, the first non-empty read is already the
  // whole line.
  if (!waitUntil([&] { return !readFile(report).empty(); })) return "no report";
  std::string line = readFile(report);
  std::string suffix = " " + std::to_string(pid);
  // With pid 4321 and line "minimized 4321" the suffix is " 4321" and the result is "minimized".
  // The line must be strictly longer than the suffix, so a line holding only the pid counts as
  // wrong.
  if (line.size() <= suffix.size() || line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return "wrong pid: " + line;
  }
  return line.substr(0, line.size() - suffix.size());
}

}  // namespace

TEST(ADetachedStart, SetsTheShowStateAndLeavesNoChildBehind) {
  ScopedUserState state;
  // The parent's own value is "inherited", which no case expects, so passing the environment
  // through unchanged would fail the check.
  setenv("ORVELIX_SHOW", "inherited", 1);
  struct Case { ShowState show; const char* expected; };
  const Case cases[] = {{ShowState::Minimized, "minimized"}, {ShowState::Normal, "normal"}};
  for (const auto& c : cases) {
    const std::string report = state.root() + "/report-" + c.expected;
    pid_t pid = startDetached({testBinPath("io_show_env"), report}, c.show);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(shownState(report, pid), c.expected);
    errno = 0;
    // WNOHANG would return 0 for a running child of ours. The -1 with ECHILD shows the started
    // process is no child of the test.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);  // not ours to reap
  }
  unsetenv("ORVELIX_SHOW");
}

TEST(ADetachedStart, SplitsACommandLineHonouringQuotes) {
  ScopedUserState state;
  const std::string folder = state.root() + "/with blank";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string report = folder + "/report";
  // Leading blanks, a tab between the words, a trailing blank and a space inside the report path.
  // A split on blanks alone would hand io_show_env more than one argument, and it would exit
  // without writing a report.
  pid_t pid = startDetachedCommandLine("  \"" + testBinPath("io_show_env") + "\"\t\"" + report + "\" ",
                                       ShowState::Normal);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(shownState(report, pid), "normal");
}

TEST(ADetachedStart, ReportsAProgramThatCannotRun) {
  ScopedUserState state;
  const std::string notExecutable = state.root() + "/plain.txt";
  std::ofstream(notExecutable) << "text";
  const std::string badInterpreter = state.root() + "/bad-script";
  std::ofstream(badInterpreter) << "#!/nonexistent/interpreter\n";
  ASSERT_EQ(chmod(badInterpreter.c_str(), 0700), 0);
  // The cases are a missing absolute path, a bare name to be looked up, a file without execute
  // permission, a script whose interpreter does not exist, and an empty argument list. Each must
  // come back as -1 rather than a pid.
  const std::vector<std::vector<std::string>> cases = {
      {state.root() + "/missing"}, {"orvelix-no-such-program-anywhere"}, {notExecutable},
      {badInterpreter}, {}};
  for (const auto& argv : cases) {
    SCOPED_TRACE(argv.empty() ? "(empty)" : argv[0]);
    EXPECT_EQ(startDetached(argv, ShowState::Normal), -1);
  }
  EXPECT_EQ(startDetachedCommandLine("   ", ShowState::Normal), -1);
}

TEST(APid, IsAliveOnlyWhileItsProcessRuns) {
  ScopedUserState state;
  EXPECT_TRUE(pidAlive(getpid()));
  // 0 and -1 are no real pids, and pid_max + 1 lies above any pid the kernel hands out.
  EXPECT_FALSE(pidAlive(0));
  EXPECT_FALSE(pidAlive(-1));
  std::ifstream maxFile("/proc/sys/kernel/pid_max");
  long pidMax = 0;
  maxFile >> pidMax;
  ASSERT_GT(pidMax, 0);
  EXPECT_FALSE(pidAlive(static_cast<pid_t>(pidMax + 1)));

  ChildProcess child({testBinPath("io_show_env"), state.root() + "/zombie"});
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(waitUntil([&] { return !readFile(state.root() + "/zombie").empty(); }));
  // Exited but not yet reaped: a zombie is not alive.
  EXPECT_TRUE(waitUntil([&] { return !pidAlive(child.pid()); }));
  EXPECT_EQ(child.wait(), 0);
  EXPECT_FALSE(pidAlive(child.pid()));

  const std::string report = state.root() + "/detached";
  pid_t detached = startDetached({testBinPath("io_show_env"), report}, ShowState::Normal);
  ASSERT_GT(detached, 0);
  ASSERT_NE(shownState(report, detached), "no report");
  // Another process reaps the detached program, so the test only waits for it to stop counting as
  // alive.
  EXPECT_TRUE(waitUntil([&] { return !pidAlive(detached); }));
}

TEST(TheOwnFolder, HoldsTheRunningProgram) {
  ScopedUserState state;
  const std::string path = ownExecutablePath();
  // ownFolder is the executable's folder without a trailing slash.
  EXPECT_EQ(path, testBinPath("io_tests"));
  EXPECT_EQ(ownFolder() + "/io_tests", path);
}
