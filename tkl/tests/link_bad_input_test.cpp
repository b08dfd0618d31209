// Bad input on the exports: null pointers, empty or over-long texts, absurd sizes.
// Run under AddressSanitizer too: nothing may crash or write outside its buffer.
#include <climits>
#include <cstring>

#include "tkl/tests/link_fixture.h"

namespace linktest {
namespace {

using BadInput = HubWithSimulator;

// A buffer followed by guard bytes that must stay untouched.
template <std::size_t N>
struct Guarded {
  Guarded() { std::memset(this, 'Z', sizeof *this); }
  bool guardIntact() const { return std::string(guard, sizeof guard) == std::string(sizeof guard, 'Z'); }
  char data[N];
  char guard[16];
};

TEST_F(BadInput, RawReceiveRespectsTheCallersSize) {
  Guarded<64> buffer;
  for (int32_t size : {0, 1, -1, INT_MIN, INT_MAX, 130}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(RxTkl(buffer.data, size), -1);
  }
  EXPECT_EQ(RxTkl(nullptr, 64), -1);
  EXPECT_TRUE(buffer.guardIntact());

  // A carried-over frame too long for a small buffer is not written into it.
  control("reply !step getpos 0:1#!orvelix version:123456#");
  ASSERT_NE(SendTklConsoleString("!step getpos 0#"), nullptr);
  Guarded<8> small;
  EXPECT_EQ(RxTkl(small.data, sizeof small.data), -1);
  EXPECT_TRUE(small.guardIntact());
  EXPECT_EQ(TKLCommIsUp(), 1);
}

TEST_F(BadInput, ConsoleTextsOutsideOneFrameAreNotSent) {
  const std::size_t framesBefore = frames().size();
  const std::string longFrame = "!" + std::string(126, 'a') + "#";  // 128 characters
  const std::string huge = "!" + std::string(100000, 'a') + "#";
  for (const char* text : {static_cast<const char*>(nullptr), "", "!", longFrame.c_str(), huge.c_str()}) {
    SCOPED_TRACE(text ? std::strlen(text) : 0);
    EXPECT_EQ(SendTklConsoleString(text), nullptr);
  }
  EXPECT_EQ(frames().size(), framesBefore);
  EXPECT_EQ(TKLCommIsUp(), 1);
}

TEST_F(BadInput, NullOutputsAreNeverWritten) {
  EXPECT_EQ(GetTKLRetVal(nullptr), -1);
  // The device commands with an output still run their exchange and report it.
  const std::size_t framesBefore = frames().size();
  EXPECT_EQ(StepperGetPos(0, nullptr), 0);
  EXPECT_EQ(ReadAnalog(1, 8, nullptr), 0);
  EXPECT_EQ(ReadIntTempSensor(nullptr), 0);
  EXPECT_EQ(ReadCalibExtTempSensor(nullptr), 0);
  const auto sent = frames();
  EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<long>(framesBefore), sent.end()),
            (std::vector<std::string>{"step getpos 0", "read an 1 8", "read temps 0", "read temps 1"}));
  EXPECT_EQ(TKLCommIsUp(), 1);
}

TEST_F(BadInput, TextExportsRefuseNullsAndAbsurdSizes) {
  EXPECT_EQ(TKLSockSetParams(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(SaveToRegHKCU(nullptr, "a", "b"), -1);
  EXPECT_EQ(SaveToRegHKCU("Software\\Brindell\\Orvelix\\T", nullptr, "b"), 0);  // default value
  const std::string hugeKey(20000, 'k');
  SaveToRegHKCU(hugeKey.c_str(), hugeKey.c_str(), hugeKey.c_str());  // any result, no crash

  Guarded<16> buffer;
  int32_t size = 16;
  EXPECT_EQ(ReadFromRegHKCU(nullptr, "a", buffer.data, &size), -1);
  EXPECT_EQ(ReadFromRegHKCU("Software\\Brindell\\Orvelix\\T", "", nullptr, &size), -1);
  EXPECT_EQ(ReadFromRegHKCU("Software\\Brindell\\Orvelix\\T", "", buffer.data, nullptr), -1);
  for (int32_t bad : {0, -1, INT_MIN}) {
    size = bad;
    EXPECT_EQ(ReadFromRegHKCU("Software\\Brindell\\Orvelix\\T", "", buffer.data, &size), -1);
    EXPECT_EQ(size, bad);
  }
  EXPECT_TRUE(buffer.guardIntact());

  EXPECT_EQ(AddToStartup(nullptr, "x"), -1);
  EXPECT_EQ(AddToStartup("Orvelix", nullptr), -1);
  EXPECT_EQ(RemoveFromStartup(nullptr), -1);
  EXPECT_EQ(trueSleep(INT_MIN), 0);
}

}  // namespace
}  // namespace linktest
