// Test helper: opens the controller as the hub, reads each temperature sensor once and
// prints "<result> <value> <result> <value>" (internal, external).
#include <cstdio>

#include "tkl/tkl.h"

int main() {
  if (TKLOpen() != 0) return 1;
  int32_t internal = 0, external = 0;
  const int32_t ri = ReadIntTempSensor(&internal);
  const int32_t re = ReadExtTempSensor(&external);
  std::printf("%d %d %d %d\n", ri, internal, re, external);
  std::fflush(stdout);
  TKLClose();
  return 0;
}
