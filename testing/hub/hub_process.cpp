#include "testing/hub/hub_process.h"

#include <algorithm>

#include "platform/shared_record.h"

namespace orvelix::testing {

HubProcess::HubProcess(const std::vector<std::string>& extraEnv)
    : program_({binPath("orvelix")}, "orvelix.hub.display", extraEnv) {}

bool HubProcess::waitUntilConnected(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool shownConnected = program_.waitForShownState(
      [this] {
        const std::string status = shown("ConectadoText");
        return status == "CONNECTED" || status == "CONECTADO";
      },
      timeout);
  if (!shownConnected) return false;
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

}  // namespace orvelix::testing
