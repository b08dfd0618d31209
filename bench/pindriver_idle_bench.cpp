// Prints the CPU use of the pin-by-pin driver (tapperly, started by hand) while it is
// linked to the simulator through the hub and idle: a tick every 2 s that reads both
// temperatures and keeps its window current. Target: under 0.5% of one core.
#include "bench/idle_driver.h"

int main() {
  return orvelix::bench::MeasureIdleDriver(
      {"tapperly", 7, "pin-by-pin driver linked and idle", "read temps", "temperature readings", 0.5});
}
