#include "testing/hub/hub_process.h"

#include <csignal>
#include <algorithm>

#include "platform/shared_record.h"

namespace orvelix::testing {
namespace {

constexpr char kTracePrefix[] = "orvelix.hub.display: ";

}  // namespace

HubProcess::HubProcess(const std::vector<std::string>& extraEnv) {
  std::vector<std::unique_ptr<ScopedEnv>> environment;
  environment.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
  environment.push_back(std::make_unique<ScopedEnv>("QT_LOGGING_RULES", "orvelix.hub.display.info=true"));
  if (getenv("ORVELIX_PROMPTS") == nullptr)
    environment.push_back(std::make_unique<ScopedEnv>("ORVELIX_PROMPTS", "auto"));
  for (const std::string& entry : extraEnv) {
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos)
      environment.push_back(std::make_unique<ScopedEnv>(entry.substr(0, eq), entry.substr(eq + 1)));
  }
  child_ = std::make_unique<ChildProcess>(std::vector<std::string>{binPath("orvelix")}, true, false, true);
}

HubProcess::~HubProcess() {
  if (started() && !ended_ && stop() < 0) kill();
}

bool HubProcess::readOneLine(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  std::string line;
  if (left.count() <= 0 || !child_->readLine(line, left)) return false;
  if (line.rfind(kTracePrefix, 0) != 0) {
    otherOutput_.push_back(line);
    return true;
  }
  const std::string trace = line.substr(sizeof kTracePrefix - 1);
  const std::size_t space = trace.find(' ');
  if (space == std::string::npos) shown_[trace] = "";
  else shown_[trace.substr(0, space)] = trace.substr(space + 1);
  return true;
}

bool HubProcess::waitForShown(const std::string& control, const std::string& text,
                              std::chrono::milliseconds timeout) {
  if (!started()) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (shown(control) != text) {
    if (!readOneLine(deadline)) return false;
  }
  return true;
}

std::string HubProcess::shown(const std::string& control) const {
  const auto it = shown_.find(control);
  return it == shown_.end() ? std::string() : it->second;
}

bool HubProcess::waitUntilConnected(std::chrono::milliseconds timeout) {
  if (!started()) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto connected = [this] {
    const std::string status = shown("ConectadoText");
    return status == "CONNECTED" || status == "CONECTADO";
  };
  while (!connected()) {
    if (!readOneLine(deadline)) return false;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The shared record of this user state, opened afresh: a test process may have mapped
  // the record of an earlier test's state already.
  return waitUntil(
      [this] {
        const auto mapping = platform::SharedRecordMapping::open();
        return mapping && platform::loadWord(mapping->record().commUp) == 1 &&
               platform::loadWord(mapping->record().ownerPid) == pid();
      },
      std::max(left, std::chrono::milliseconds(0)));
}

int HubProcess::stop(std::chrono::milliseconds timeout) {
  if (!started() || ended_) return -1;
  child_->signal(SIGTERM);
  const int status = child_->wait(timeout);
  ended_ = status >= 0;
  return status;
}

void HubProcess::kill() {
  if (!started() || ended_) return;
  child_->signal(SIGKILL);
  ended_ = child_->wait() >= 0;
}

std::string HubProcess::otherOutput() const {
  std::string all;
  for (const std::string& line : otherOutput_) all += line + "\n";
  return all;
}

}  // namespace orvelix::testing
