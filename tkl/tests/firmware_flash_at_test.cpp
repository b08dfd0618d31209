/*
 * Drives FlashProgramAT against the simulator's boot assistant. From the register writes the
 * simulator logs, it checks the exact programming sequence, the CRC of what landed in flash, and
 * where the procedure stops on each refusal. The fixture first sends the controller into that
 * mode, lets go of the port and notes the assistant's device, so each test can check that the
 * programmer left no descriptor open on it. Images from 50000 to 250000 bytes are accepted, and
 * each kind of failure has its own negative result.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/crc32.h"
#include "tkl/tests/firmware_sim_fixture.h"

namespace {

using orvelix::testing::jsonNumber;
using orvelix::testing::jsonString;
using orvelix::testing::jsonStringArray;
using tkltest::randomBytes;
using tkltest::WithSimulator;

// Register addresses whose writes the simulator logs; expected writes are spelled as
// address=value.
constexpr uint32_t kFlashMode = 0xFFFFFF60;
constexpr uint32_t kFlashCommand = 0xFFFFFF64;

std::string hex32(uint32_t v) {
  char text[16];
  // 0x followed by eight upper-case hex digits, matching the simulator's spelling in its write
  // log.
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::string write(uint32_t address, uint32_t value) { return hex32(address) + "=" + hex32(value); }

// The simulator reports each register write as {"addr":"0x...","value":"0x..."}.
std::vector<std::string> registerWrites(const std::string& json) {
  const auto texts = jsonStringArray(json, "writes");
  std::vector<std::string> out;
  // The code treats the log as a flat list of strings, four per write, and takes the second and
  // fourth of each group as address and value; a trailing incomplete group is dropped.
  for (std::size_t i = 0; i + 3 < texts.size(); i += 4) out.push_back(texts[i + 1] + "=" + texts[i + 3]);
  return out;
}

// Descriptors of this process open on `device`: the programmer must leave none.
int descriptorsOn(const std::string& device) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The error_code overload keeps an unreadable link from throwing; the empty path it yields
    // never equals the device.
    count += std::filesystem::read_symlink(entry.path(), error) == device;
  }
  return count;
}

class InBootAssistant : public WithSimulator {
 protected:
  explicit InBootAssistant(std::vector<std::string> simArgs = {}) : WithSimulator(std::move(simArgs)) {}

  void SetUp() override {
    WithSimulator::SetUp();
    // An assertion already failed in the base SetUp, and going on would use a port that is not
    // open.
    if (HasFatalFailure()) return;
    // The reply races with the controller leaving the bus; the mode change is what counts.
    SysGoToSAMBAMode();
    // The hub lets go of the port, so this process holds nothing when the test starts counting
    // descriptors.
    TKLClose();
    // An empty state means the simulator never reached that mode.
    const std::string state = sim_.waitForMode("samba");
    ASSERT_NE(state, "");
    device_ = jsonString(state, "pty").value_or("");
  }

  std::string image(std::size_t size) {
    // The size doubles as the random seed, so each size always gives the same bytes; every call
    // overwrites the same file.
    return tkltest::writeFile(state_.root(), "image.bin", randomBytes(size, static_cast<unsigned>(size)));
  }

  std::string device_;  // the boot assistant's port
};

TEST_F(InBootAssistant, FlashProgramATWritesTheImageAndMakesTheChipBootFromFlash) {
  const std::string bytes = randomBytes(50000, 11);
  const std::string path = tkltest::writeFile(state_.root(), "image.bin", bytes);
  ASSERT_EQ(FlashProgramAT(path.c_str()), 0);

  const std::string samba = control("samba");
  std::vector<std::string> expected = {write(kFlashMode, 0x001C0100)};
  // Pages of 256 bytes, rounded up: 50000 bytes need 196.
  const uint32_t pages = (50000 + 255) / 256;
  // One command write per page, with the page index shifted left by 8; page 3 gives 0x5A000301.
  for (uint32_t n = 0; n < pages; ++n) expected.push_back(write(kFlashCommand, 0x5A000001 | n << 8));
  expected.push_back(write(kFlashMode, 0x00480100));
  expected.push_back(write(kFlashCommand, 0x5A00020B));
  EXPECT_EQ(registerWrites(samba), expected);

  // Once programming ends, the simulator's gpnvm value must have the bit of value 4 set.
  EXPECT_EQ(jsonNumber(samba, "gpnvm").value_or(0) & 4, 4) << samba;
  std::string padded = bytes;
  // Flash holds whole pages, so the CRC covers the image padded with 0xFF to 196 x 256 = 50176
  // bytes.
  padded.resize(pages * 256, '\xFF');
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", orvelix::sim::crc32(padded));
  EXPECT_EQ(jsonString(samba, "crc32"), crc) << samba;
}

TEST_F(InBootAssistant, FlashProgramATTakesTheLargestImage) {
  EXPECT_EQ(FlashProgramAT(image(250000).c_str()), 0);
  // 250000 bytes round up to 977 pages.
  EXPECT_EQ(jsonNumber(control("samba"), "pages"), (250000 + 255) / 256);
}

TEST_F(InBootAssistant, FlashProgramATRefusesAnImageItCannotUse) {
  struct Case {
    const char* name;
    std::string path;
    int32_t result;
  };
  // A missing file gives -3, and sizes just outside 50000 to 250000 give -4.
  const std::vector<Case> cases = {
      {"missing file", state_.root() + "/missing.bin", -3},
      {"one byte too small", image(49999), -4},
      {"one byte too large", image(250001), -4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FlashProgramAT(c.path.c_str()), c.result);
    EXPECT_EQ(descriptorsOn(device_), 0);
  }
  // None of the refused images caused a register write.
  EXPECT_TRUE(registerWrites(control("samba")).empty());
}

struct RefusalCase {
  const char* name;
  const char* fault;
  int32_t result;
  std::string lastWrite;  // where programming stopped
};

// The chip refusing a step, or the cable pulled while writing, ends the procedure at
// that step with its own result, and the device is closed again each time.
TEST_F(InBootAssistant, FlashProgramATStopsWhereTheChipRefusesOrGoesAway) {
  const std::string path = image(50000);
  const std::vector<RefusalCase> cases = {
      {"flash mode refused", "samba refuse FFFFFF60 1C0100", -5, write(kFlashMode, 0x001C0100)},
      {"fourth page locked", "samba lock 3", -6, write(kFlashCommand, 0x5A000301)},
      {"flash mode refused after writing", "samba refuse FFFFFF60 480100", -5,
       write(kFlashMode, 0x00480100)},
      {"boot selection refused", "samba refuse FFFFFF64 5A00020B", -5, write(kFlashCommand, 0x5A00020B)},
      {"cable pulled after two pages", "samba unplug-after 2", -99, write(kFlashCommand, 0x5A000101)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log builds up over the cases, so the count taken before this case shows whether the case
    // wrote anything.
    const std::size_t writesBefore = registerWrites(control("samba")).size();
    ASSERT_EQ(control(c.fault), R"({"ok":true})");
    EXPECT_EQ(FlashProgramAT(path.c_str()), c.result);
    const auto writes = registerWrites(control("samba"));
    ASSERT_GT(writes.size(), writesBefore);
    // Page n's command carries n << 8, so unplugging after two pages leaves page 1's write,
    // 0x5A000101, as the last.
    EXPECT_EQ(writes.back(), c.lastWrite);
    EXPECT_EQ(descriptorsOn(device_), 0);
    // Clears the injected fault so the next case starts without it.
    control("faults off");
  }
  // No case got through to the end, so the gpnvm value stays 0.
  EXPECT_EQ(jsonNumber(control("samba"), "gpnvm"), 0);
}

class InBootAssistantOfAnotherChip : public InBootAssistant {
 protected:
  // The simulator presents a different chip id.
  InBootAssistantOfAnotherChip() : InBootAssistant({"--samba-chipid", "27550960"}) {}
};

TEST_F(InBootAssistantOfAnotherChip, FlashProgramATLeavesTheChipAlone) {
  // An unexpected chip gives -99 before any register write or page.
  EXPECT_EQ(FlashProgramAT(image(60000).c_str()), -99);
  EXPECT_EQ(descriptorsOn(device_), 0);
  const std::string samba = control("samba");
  EXPECT_TRUE(registerWrites(samba).empty());
  EXPECT_EQ(jsonNumber(samba, "pages"), 0);
}

TEST(FlashProgramATWithoutABootAssistant, FindsNoDevice) {
  orvelix::testing::ScopedUserState state;
  const std::string path = tkltest::writeFile(state.root(), "image.bin", randomBytes(60000, 1));
  // With no simulator running there is no device to find.
  EXPECT_EQ(FlashProgramAT(path.c_str()), -2);
  orvelix::testing::SimProcess controller;  // a controller running its firmware is no boot assistant
  ASSERT_TRUE(controller.ok());
  EXPECT_EQ(FlashProgramAT(path.c_str()), -2);
}

}  // namespace
