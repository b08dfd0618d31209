/*
 * Chooses Qt's offscreen platform only when no platform and no X11 or Wayland display is named.
 */
#include "common/display_platform.h"

#include <cstdlib>

namespace orvelix::common {

namespace {
// An empty variable counts as unset.
bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}
}  // namespace

void UseOffscreenWithoutDisplay() {
  if (named("QT_QPA_PLATFORM") || named("DISPLAY") || named("WAYLAND_DISPLAY")) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace orvelix::common
