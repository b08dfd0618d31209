// Firmware tests run against the simulator's boot code, where the chunk and page
// commands exist, and write their images into the test's own folder.
#pragma once
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tkl/tests/commands_sim_fixture.h"

namespace tkltest {

inline constexpr int32_t kApplicationAddress = 0x110000;

inline std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(generator() & 0xFF);
  return bytes;
}

inline std::string writeFile(const std::string& folder, const std::string& name,
                             const std::string& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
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
