// Firmware tests run against the simulator's boot code, where the chunk and page
// commands exist, and write their images into the test's own folder.
#pragma once
#include <string>
#include <vector>

#include "testing/files.h"
#include "tkl/tests/commands_sim_fixture.h"

namespace tkltest {

inline constexpr int32_t kApplicationAddress = 0x110000;

using orvelix::testing::randomBytes;

inline std::string writeFile(const std::string& folder, const std::string& name,
                             const std::string& bytes) {
  const std::string path = folder + "/" + name;
  orvelix::testing::writeFile(path, bytes);
  return path;
}

class InBootCode : public WithSimulator {
 protected:
  InBootCode() : WithSimulator({"--boot"}) {}

  void TearDown() override {
    TKLCloseFWFile();
    WithSimulator::TearDown();
  }

  std::string image(const std::string& name, const std::string& bytes) {
    return writeFile(state_.root(), name, bytes);
  }

  // Chunk calls until one returns 0 or fails (bounded, so a refusal that reads as
  // "call again" ends the test); the results in order.
  static std::vector<int32_t> sendAll(std::size_t maxCalls = 4000) {
    std::vector<int32_t> results;
    while (results.size() < maxCalls) {
      results.push_back(TKLSendFWFileChunk());
      if (results.back() != 1) break;
    }
    return results;
  }
};

}  // namespace tkltest
