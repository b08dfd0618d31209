// Command-line options of orvelix-sim.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "sim/device.h"

namespace orvelix::sim {

struct Options {
  DeviceConfig device;
  int comNumber = 0;           // 0: the first free from 50 on
  std::string controlPath;     // empty: $XDG_RUNTIME_DIR/orvelix/sim-<pid>.sock
  bool startInBootCode = false;
  std::optional<int32_t> newVersion;  // version after the next start of a new image
  int restartGapMs = 700;      // how long the device is gone during a restart
  int baud = 0;
  uint32_t sambaChipId = 0x27550940;
  bool help = false;
};

// False with `error` set on a bad option.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
std::string helpText();

}  // namespace orvelix::sim
