#include "common/driver/hub_starter.h"

#include "platform/process.h"

namespace orvelix::common {

bool StartHubProgram() {
  const std::string hub = platform::ownFolder() + "/" + kHubFileName;
  return platform::startDetached({hub}, platform::ShowState::Minimized) > 0;
}

}  // namespace orvelix::common
