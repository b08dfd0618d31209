// Log switch, trace entry points, exact sleep and text values under HKEY_CURRENT_USER.
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tkl/export_guard.h"
#include "tkl/shared.h"
#include "tkl/tkl.h"

using orvelix::platform::Hive;
using orvelix::platform::RegStatus;
using orvelix::platform::Registry;
using tkl::Guarded;

extern "C" int32_t ActivateLog(void) {
  return Guarded(0, [] {
    if (orvelix::platform::exchangeWord(tkl::Shared().logActive, 1) == 0) {
      std::string dir = orvelix::platform::orvelixStateDir();
      if (!dir.empty()) unlink((dir + "/orvelix.log").c_str());  // missing is fine
    }
    return 0;
  });
}

extern "C" int32_t DeactivateLog(void) {
  return Guarded(0, [] {
    orvelix::platform::storeWord(tkl::Shared().logActive, 0);
    return 0;
  });
}

// Programs pass their diagnostic texts here freely; nothing is kept.
extern "C" void traza(const char*) {}
extern "C" void errtraza(const char*) {}

extern "C" int32_t trueSleep(int32_t milliseconds) {
  orvelix::platform::sleepMs(milliseconds);
  return 0;
}

extern "C" int32_t SaveToRegHKCU(const char* subkey, const char* name, const char* text) {
  if (subkey == nullptr) return -1;
  return Guarded(-1, [&] {
    Registry registry;
    return registry.setValue(Hive::CurrentUser, subkey, name ? name : "", text ? text : "") ==
                   RegStatus::Ok
               ? 0
               : -1;
  });
}

extern "C" int32_t ReadFromRegHKCU(const char* subkey, const char* name, char* buffer, int32_t* size) {
  if (subkey == nullptr || buffer == nullptr || size == nullptr || *size <= 0) return -1;
  return Guarded(-1, [&] {
    Registry registry;
    std::string data;
    if (registry.getValue(Hive::CurrentUser, subkey, name ? name : "", data) != RegStatus::Ok)
      return -1;
    // The caller's size bounds the read (terminator included); a value that does not
    // fit is refused whole rather than cut.
    if (data.size() + 1 > static_cast<std::size_t>(*size)) return -1;
    std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = '\0';
    *size = static_cast<int32_t>(data.size());
    return 0;
  });
}
