// Restarts into the boot code and back, and an image stored chunk by chunk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/comnames.h"
#include "platform/registry.h"
#include "sim/tests/pty_client.h"
#include "sim/tests/sim_checks.h"
#include "testing/sim_json.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;
using orvelix::platform::Hive;
using orvelix::platform::Registry;
using orvelix::platform::RegStatus;
using namespace std::chrono_literals;

namespace {

// Chunk letters: two per byte (a..p, high nibble first), then the checksum that
// makes the 16-bit sum zero, low byte first.
std::string chunkLetters(const std::string& bytes) {
  std::string out;
  auto put = [&](uint8_t b) {
    out += static_cast<char>('a' + (b >> 4));
    out += static_cast<char>('a' + (b & 15));
  };
  uint16_t sum = 0;
  for (unsigned char b : bytes) {
    put(b);
    sum = static_cast<uint16_t>(sum + b);
  }
  const auto checksum = static_cast<uint16_t>(-sum);
  put(checksum & 0xFF);
  put(checksum >> 8);
  return out;
}

TEST(TheBootSwitch, RestartsIntoBootCodeUnderANewPathWithTheSameComNameAndBack) {
  ScopedUserState state;
  SimProcess sim({"--version", "2123", "--new-version", "2124", "--restart-gap", "200"});
  ASSERT_TRUE(sim.ok());
  Registry registry;
  EXPECT_EQ(comOf(registry, sim.devicePath()), sim.comName());
  std::string path = sim.devicePath();
  for (const auto& [address, mode, version] :
       {std::tuple{"1048576", "boot", "12123"}, std::tuple{"1114112", "normal", "2124"}}) {
    {
      PtyClient host(path);
      ASSERT_TRUE(host.ok());
      EXPECT_EQ(host.ask(std::string("orvelix bootfrom ") + address),
                std::string("!orvelix bootfrom ") + address + ":0#");
    }
    const std::string newPath = jsonString(sim.waitForMode(mode), "pty").value_or("");
    ASSERT_FALSE(newPath.empty()) << "did not come back in " << mode;
    EXPECT_NE(newPath, path);
    EXPECT_EQ(comOf(registry, path), "") << "the old mapping is gone";
    EXPECT_EQ(comOf(registry, newPath), sim.comName());
    EXPECT_EQ(orvelix::platform::resolveComName(registry, sim.comName()), newPath);
    path = newPath;
    PtyClient host(path);
    EXPECT_EQ(host.ask("orvelix version"), std::string("!orvelix version:") + version + "#");
  }
}

TEST(TheBootCode, StoresAnImageChunkByChunkAndPageByPage) {
  ScopedUserState state;
  SimProcess sim({"--boot"});
  ASSERT_TRUE(sim.ok());
  PtyClient host(sim.devicePath());
  ASSERT_TRUE(host.ok());

  std::mt19937 random(7);
  std::string image(300, '\0');
  for (char& c : image) c = static_cast<char>(random());
  // What the host sends for a 300-byte image at 0x110000: five chunks, a page write
  // after the fourth and one for the unfinished last page.
  uint32_t address = 0x110000;
  for (size_t at = 0; at < image.size(); at += 64) {
    const std::string chunk = image.substr(at, 64);
    const std::string offset = std::to_string(address % 256);
    if (at == 128) {
      // A chunk garbled on the way is refused and leaves the page as it was.
      std::string bad = chunkLetters(chunk);
      bad[5] = bad[5] == 'a' ? 'b' : 'a';
      EXPECT_EQ(host.ask("orvelix stofb " + offset + " " + bad), "!orvelix stofb " + offset + " 0:error 4#");
    }
    EXPECT_EQ(host.ask("orvelix stofb " + offset + " " + chunkLetters(chunk)),
              "!orvelix stofb " + offset + " 0:" + std::to_string(chunk.size()) + "#");
    address += static_cast<uint32_t>(chunk.size());
    if (address % 256 == 0) {
      EXPECT_EQ(host.ask("orvelix writefb 1114112"), "!orvelix writefb 1114112:0#");
    }
  }
  EXPECT_EQ(host.ask("orvelix writefb 1114368"), "!orvelix writefb 1114368:0#");

  const std::string flash = sim.control("flash");
  EXPECT_EQ(jsonNumber(flash, "pages"), 2);
  EXPECT_EQ(jsonNumber(flash, "size"), 300);
  const std::string saved = state.root() + "/stored.bin";
  ASSERT_EQ(sim.control("flash save " + saved), R"({"ok":true})");
  std::ifstream in(saved, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, image);
}

}  // namespace
