#include "common/driver/hub_starter.h"

#include <sys/types.h>

#include "platform/process.h"

namespace orvelix::common {

bool StartHubProgram() {
  // A driver asks every tick while no hub is present; the hub it started a moment ago
  // may still be on its way up. A second one started now would race it for the hub's
  // place in the shared record.
  static pid_t lastStarted = -1;
  if (platform::pidAlive(lastStarted)) return true;
  const std::string hub = platform::ownFolder() + "/" + kHubFileName;
  lastStarted = platform::startDetached({hub}, platform::ShowState::Minimized);
  return lastStarted > 0;
}

}  // namespace orvelix::common
