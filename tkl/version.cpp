// The firmware version, read from the controller once and then served from the
// shared record to every process until the hub closes the port.
#include "tkl/commands.h"
#include "tkl/exchange.h"
#include "tkl/shared.h"
#include "tkl/tkl.h"

// !orvelix version#  ->  !orvelix version:<version number>#
int32_t SysGetFWVersion(void) {
  using orvelix::platform::loadWord;
  using orvelix::platform::storeWord;
  int32_t& cache = tkl::Shared().fwVersionCache;
  const int32_t cached = loadWord(cache);
  if (cached != -1) return cached;

  char frame[tkl::kFrameSize];
  int32_t version = -1;
  if (tkl::RunWithOutput(tkl::FormatCommand(frame, sizeof frame, "orvelix version"), &version) != 0)
    return -1;
  storeWord(cache, version);
  return version;
}
