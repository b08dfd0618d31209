// A program of the suite as a real process, for system tests and benchmarks: started in
// the current (isolated) user state, offscreen, its message boxes answered by themselves,
// and what its windows show read from its display trace (common/display_trace.h): one
// line "<category>: <control> <text>" per change on standard error.
//
//   TracedProgram driver({binPath("focuser"), "-Embedding"}, "orvelix.focuser.display");
//   ASSERT_TRUE(driver.waitForShown("PositionTF", "25000"));
//   EXPECT_EQ(driver.stop(), 0);
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "testing/testing.h"

namespace orvelix::testing {

class TracedProgram {
 public:
  // `argv[0]` is the program's path; `extraEnv` holds "NAME=value" entries for it alone.
  TracedProgram(const std::vector<std::string>& argv, std::string traceCategory,
                const std::vector<std::string>& extraEnv = {});
  ~TracedProgram();  // stop(), and SIGKILL when it does not end
  TracedProgram(const TracedProgram&) = delete;
  TracedProgram& operator=(const TracedProgram&) = delete;

  bool started() const { return child_ && child_->started(); }
  pid_t pid() const { return child_ ? child_->pid() : -1; }

  // Waits until the control (a label's object name) shows `text`; false on time-out.
  bool waitForShown(const std::string& control, const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads what the program shows until `condition` (which looks at shown()) holds.
  bool waitForShownState(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The control's text as last seen; "" before it changed the first time.
  std::string shown(const std::string& control) const;

  // SIGTERM: the program ends through its shutdown. Its exit status; -1 when it did not end.
  int stop(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // SIGKILL: the program ends without its shutdown, as in a crash.
  void kill();
  // Waits for the program to end by itself; its exit status, -1 on time-out.
  int waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // What else it wrote, for a failing test's message.
  std::string otherOutput() const;

 private:
  bool readOneLine(std::chrono::steady_clock::time_point deadline);

  std::string tracePrefix_;
  std::unique_ptr<ChildProcess> child_;
  std::map<std::string, std::string> shown_;
  std::vector<std::string> otherOutput_;
  bool ended_ = false;
};

}  // namespace orvelix::testing
