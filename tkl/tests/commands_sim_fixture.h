// Tests of the library against a running simulator: this test process plays the hub
// and opens the simulator's port itself.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/sim_process.h"
#include "testing/testing.h"
#include "tkl/tkl.h"

namespace tkltest {

// The simulator's control answers are one-line JSON objects; these read the few
// shapes the tests need without a JSON library.
inline std::optional<int64_t> jsonNumber(const std::string& json, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\":";
  const auto at = json.find(quoted);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = 0;
  try {
    return std::stoll(json.substr(at + quoted.size()), &end, 0);
  } catch (...) {
    return std::nullopt;
  }
}

inline std::string jsonStringAt(const std::string& json, std::size_t& pos) {
  std::string out;
  for (++pos; pos < json.size() && json[pos] != '"'; ++pos) {
    if (json[pos] != '\\') {
      out += json[pos];
      continue;
    }
    const char escaped = json[++pos];
    if (escaped == 'u') {
      out += static_cast<char>(std::stoi(json.substr(pos + 1, 4), nullptr, 16));
      pos += 4;
    } else {
      out += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
    }
  }
  ++pos;
  return out;
}

inline std::optional<std::string> jsonString(const std::string& json, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\":";
  auto at = json.find(quoted);
  if (at == std::string::npos || json[at + quoted.size()] != '"') return std::nullopt;
  at += quoted.size();
  return jsonStringAt(json, at);
}

inline std::vector<std::string> jsonStringArray(const std::string& json, std::string_view key) {
  std::vector<std::string> out;
  const std::string quoted = "\"" + std::string(key) + "\":[";
  auto pos = json.find(quoted);
  if (pos == std::string::npos) return out;
  pos += quoted.size();
  while (pos < json.size() && json[pos] != ']') {
    if (json[pos] == '"')
      out.push_back(jsonStringAt(json, pos));
    else
      ++pos;
  }
  return out;
}

class WithSimulator : public ::testing::Test {
 protected:
  explicit WithSimulator(std::vector<std::string> simArgs = {}) : sim_(simArgs) {}

  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    ASSERT_EQ(TKLOpen(), 0);
    clearFrames();
  }
  void TearDown() override { TKLClose(); }

  std::string control(const std::string& line) { return sim_.control(line); }
  void clearFrames() { control("frames clear"); }
  // The command frames the simulator received since the last clear.
  std::vector<std::string> frames() { return jsonStringArray(control("frames"), "frames"); }

  orvelix::testing::ScopedUserState state_;
  orvelix::testing::SimProcess sim_;
};

}  // namespace tkltest
