/*
 * Runs a program with its standard output and error joined in one pipe, and splits that stream
 * into trace lines, whose last text per control is kept in shown_, and all other lines, kept for
 * messages. Reading happens only inside the wait calls, where readOneLine takes one line at a time
 * until the caller's condition holds. ended_ records a reaped child so that stop, waitForEnd, kill
 * and the destructor act only once.
 */
#include "testing/traced_program.h"

#include <csignal>

namespace orvelix::testing {

TracedProgram::TracedProgram(const std::vector<std::string>& argv, std::string traceCategory,
                             const std::vector<std::string>& extraEnv)
    : tracePrefix_(traceCategory + ": ") {
  // These ScopedEnv objects last only until the constructor returns: the child inherits the
  // environment at spawn, and the test's own environment is restored afterwards.
  std::vector<std::unique_ptr<ScopedEnv>> environment;
  environment.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
  environment.push_back(std::make_unique<ScopedEnv>("QT_LOGGING_RULES", traceCategory + ".info=true"));
  // A value the test has already set is kept.
  if (getenv("ORVELIX_PROMPTS") == nullptr)
    environment.push_back(std::make_unique<ScopedEnv>("ORVELIX_PROMPTS", "auto"));
  for (const std::string& entry : extraEnv) {
    const std::size_t eq = entry.find('=');
    // Entries without '=' are skipped; the name ends at the first '=', so "A=b=c" sets A to "b=c".
    if (eq != std::string::npos)
      environment.push_back(std::make_unique<ScopedEnv>(entry.substr(0, eq), entry.substr(eq + 1)));
  }
  child_ = std::make_unique<ChildProcess>(argv, true, false, true);
}

TracedProgram::~TracedProgram() {
  // A program that does not end within stop's twenty-second default is killed.
  if (started() && !ended_ && stop() < 0) kill();
}

bool TracedProgram::readOneLine(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  std::string line;
  if (left.count() <= 0 || !child_->readLine(line, left)) return false;
  // Only lines starting with "<category>: " are traces; rfind at position 0 tests for that prefix.
  if (line.rfind(tracePrefix_, 0) != 0) {
    otherOutput_.push_back(line);
    return true;
  }
  const std::string trace = line.substr(tracePrefix_.size());
  const std::size_t space = trace.find(' ');
  // "PositionTF 25000" sets PositionTF to "25000", a line with only a name sets it to "", and
  // later lines overwrite earlier ones.
  if (space == std::string::npos) shown_[trace] = "";
  else shown_[trace.substr(0, space)] = trace.substr(space + 1);
  return true;
}

bool TracedProgram::waitForShownState(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  if (!started()) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before each read, so a state already seen returns at once without
  // reading.
  while (!condition()) {
    if (!readOneLine(deadline)) return false;
  }
  return true;
}

bool TracedProgram::waitForShown(const std::string& control, const std::string& text,
                                 std::chrono::milliseconds timeout) {
  return waitForShownState([&] { return shown(control) == text; }, timeout);
}

std::string TracedProgram::shown(const std::string& control) const {
  const auto it = shown_.find(control);
  return it == shown_.end() ? std::string() : it->second;
}

int TracedProgram::stop(std::chrono::milliseconds timeout) {
  if (!started() || ended_) return -1;
  child_->signal(SIGTERM);
  return waitForEnd(timeout);
}

int TracedProgram::waitForEnd(std::chrono::milliseconds timeout) {
  if (!started() || ended_) return -1;
  const int status = child_->wait(timeout);
  // A time-out leaves ended_ false so that a later stop or kill still acts.
  ended_ = status >= 0;
  return status;
}

void TracedProgram::kill() {
  if (!started() || ended_) return;
  child_->signal(SIGKILL);
  // After SIGKILL this waits up to ChildProcess::wait's thirty-second default.
  ended_ = child_->wait() >= 0;
}

std::string TracedProgram::otherOutput() const {
  std::string all;
  for (const std::string& line : otherOutput_) all += line + "\n";
  return all;
}

}  // namespace orvelix::testing
