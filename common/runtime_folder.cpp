#include "common/runtime_folder.h"

#include <stdlib.h>
#include <string>

#include "platform/paths.h"

namespace orvelix::common {

void UsePrivateRuntimeFolder() {
  // The variable's own folder when it names one, else the fallback.
  const std::string folder = platform::runtimeDir();
  if (!folder.empty()) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace orvelix::common
