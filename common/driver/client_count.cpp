/*
 * Counts objects only when a client started the program; the count stops at INT16_MAX.
 */
#include "common/driver/client_count.h"

#include "common/program.h"

namespace orvelix::common {

void ClientCount::objectCreated() {
  if (StartedByClient() && count_ < INT16_MAX) ++count_;
}

bool ClientCount::objectReleased() {
  if (!StartedByClient()) return false;
  // A count below two is not lowered, and this release ends the program.
  if (count_ < 2) return true;
  --count_;
  return false;
}

}  // namespace orvelix::common
