// Prints the CPU use of the focuser driver's hand box (focuser, started by hand) while
// it is linked to the simulator through the hub and idle: a tick every 250 ms that
// reads the position and both temperatures and keeps the window current. Target: under
// 1% of one core.
#include "bench/idle_driver.h"

int main() {
  return orvelix::bench::MeasureIdleDriver(
      {"focuser", 1, "focuser hand box linked and idle", "step getpos", "position polls", 1.0});
}
