#include "common/runtime_folder.h"

#include <cstdlib>
#include <string>

#include "platform/paths.h"

namespace orvelix::common {

void UsePrivateRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value != nullptr && value[0] == '/') return;
  const std::string folder = platform::runtimeDir();
  if (!folder.empty()) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace orvelix::common
