#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "sim/crc32.h"
#include "tkl/tests/firmware_sim_fixture.h"

namespace {

using orvelix::testing::jsonNumber;
using orvelix::testing::jsonString;
using tkltest::InBootCode;
using tkltest::kApplicationAddress;
using tkltest::randomBytes;

// Chunk frames shown as "stofb <page offset> <letter count>", others as received.
std::vector<std::string> summarise(const std::vector<std::string>& frames) {
  std::vector<std::string> out;
  const std::string chunk = "orvelix stofb ";
  for (const auto& f : frames) {
    if (f.rfind(chunk, 0) != 0) {
      out.push_back(f);
      continue;
    }
    const auto space = f.find(' ', chunk.size());
    out.push_back("stofb " + f.substr(chunk.size(), space - chunk.size()) + " " +
                  std::to_string(f.size() - space - 1));
  }
  return out;
}

std::string crcText(const std::string& bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", orvelix::sim::crc32(bytes));
  return text;
}

class AFirmwareImage : public InBootCode {
 protected:
  // The simulator's stored application image matches `bytes`.
  void expectStored(const std::string& bytes) {
    const std::string flash = control("flash");
    EXPECT_EQ(jsonNumber(flash, "size"), static_cast<int64_t>(bytes.size())) << flash;
    EXPECT_EQ(jsonString(flash, "crc32"), crcText(bytes)) << flash;
  }
};

struct ImageCase {
  std::size_t size;
  int32_t chunks;
  std::vector<int32_t> results;
  std::vector<std::string> frames;
};

TEST_F(AFirmwareImage, GoesOutInChunksAndPageWrites) {
  const std::vector<ImageCase> cases = {
      {0, 1, {1, 0}, {}},
      {256, 4, {1, 1, 1, 1, 1, 0},
       {"stofb 0 132", "stofb 64 132", "stofb 128 132", "stofb 192 132",
        "orvelix writefb 1114112"}},
      {300, 5, {1, 1, 1, 1, 1, 0},
       {"stofb 0 132", "stofb 64 132", "stofb 128 132", "stofb 192 132",
        "orvelix writefb 1114112", "stofb 0 92", "orvelix writefb 1114368"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = randomBytes(c.size, static_cast<unsigned>(c.size));
    clearFrames();
    ASSERT_EQ(TKLOpenFWFile(image("fw.bin", bytes).c_str(), kApplicationAddress), c.chunks);
    EXPECT_EQ(sendAll(), c.results);
    EXPECT_EQ(summarise(frames()), c.frames);
    if (c.size > 0) expectStored(bytes);
  }
}

TEST_F(AFirmwareImage, OfTwoHundredKilobytesIsStoredByteForByte) {
  const std::string bytes = randomBytes(200 * 1024, 7);
  ASSERT_EQ(TKLOpenFWFile(image("big.bin", bytes).c_str(), kApplicationAddress), 3200);
  const auto results = sendAll();
  ASSERT_EQ(results.size(), 3202u) << results.back();  // 3200 chunks, the empty read, the end
  EXPECT_EQ(results.back(), 0);
  EXPECT_EQ(jsonNumber(control("flash"), "pages"), 800);
  expectStored(bytes);
}

TEST_F(AFirmwareImage, RunningPastTheEndOfFlashFailsAtTheFirstPageBeyondIt) {
  constexpr int32_t kLastPage = 0x180000 - 256;
  ASSERT_EQ(TKLOpenFWFile(image("tail.bin", randomBytes(512, 3)).c_str(), kLastPage), 8);
  const auto results = sendAll();
  ASSERT_EQ(results.size(), 8u);  // the second page write is refused
  EXPECT_EQ(results.back(), -1);
  EXPECT_EQ(frames().back(), "orvelix writefb 1572864");
}

// Only a regular file is an image: a FIFO without a writer would block the hub in the
// open, and a device such as /dev/zero would be "sent" for ever.
TEST_F(AFirmwareImage, IsARegularFileAndCannotBeSentWithoutOne) {
  EXPECT_EQ(TKLSendFWFileChunk(), -1);
  EXPECT_EQ(TKLCloseFWFile(), -1);
  const std::string fifo = state_.root() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = state_.root() + "/missing.bin";
  for (const std::string& path : {missing, state_.root(), fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(TKLOpenFWFile(path.c_str(), kApplicationAddress), -1);
    EXPECT_EQ(TKLSendFWFileChunk(), -1);
  }
  ASSERT_EQ(TKLOpenFWFile(image("a.bin", "x").c_str(), kApplicationAddress), 1);
  EXPECT_EQ(TKLCloseFWFile(), 0);
  EXPECT_EQ(TKLSendFWFileChunk(), -1);
  EXPECT_TRUE(frames().empty());
}

// A refused chunk or page must never read as "call again" (1) or "done" (0): the image
// would shift or be reported as written.
struct RefusalCase {
  const char* name;
  const char* control;
  std::size_t callsBeforeControl;
  int32_t pageOffset;  // where the image starts inside its first page
  std::size_t imageSize;
  std::vector<int32_t> results;
  std::vector<std::string> frames;
};

TEST_F(AFirmwareImage, RefusedChunkOrPageWriteFails) {
  const std::vector<RefusalCase> cases = {
      // The boot code refuses (":error 5") a chunk that would run past its page.
      {"chunk refused with a positive number", "faults off", 0, 250, 64, {-1},
       {"stofb 250 132", "stofb 250 132"}},
      {"full page write refused", "error orvelix writefb 5", 0, 0, 256, {1, 1, 1, -1},
       {"stofb 0 132", "stofb 64 132", "stofb 128 132", "stofb 192 132",
        "orvelix writefb 1114112"}},
      {"last page write refused with a positive number", "error orvelix writefb 1", 0, 0, 10, {1, -1},
       {"stofb 0 24", "orvelix writefb 1114112"}},
      {"last page write refused with a negative number", "error orvelix writefb -3", 0, 0, 10, {1, -3},
       {"stofb 0 24", "orvelix writefb 1114112"}},
      {"last page write refused without a number", "reply !orvelix writefb 1114112:error#", 1, 0, 10,
       {1, -1}, {"stofb 0 24", "orvelix writefb 1114112"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(TKLOpenFWFile(image("fw.bin", randomBytes(c.imageSize, 1)).c_str(),
                            kApplicationAddress + c.pageOffset),
              static_cast<int32_t>((c.imageSize - 1) / 64 + 1));
    clearFrames();
    std::vector<int32_t> results;
    for (std::size_t i = 0; i < c.callsBeforeControl; ++i) results.push_back(TKLSendFWFileChunk());
    control(c.control);
    for (int32_t r : sendAll()) results.push_back(r);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(summarise(frames()), c.frames);
    control("faults off");
  }
}

// ":error 1" would read as "call again" and a bare ":error" as success: either way the
// chunk would be skipped and the image shifted.
TEST_F(AFirmwareImage, ChunkAnsweredWithAnErrorIsSentOnceMore) {
  for (const char* refusal : {"!orvelix stofb 0 0:error 1#", "!orvelix stofb 0 0:error#"}) {
    SCOPED_TRACE(refusal);
    const std::string bytes = randomBytes(100, static_cast<unsigned>(std::string(refusal).size()));
    ASSERT_EQ(TKLOpenFWFile(image("fw.bin", bytes).c_str(), kApplicationAddress), 2);
    clearFrames();
    control(std::string("reply ") + refusal);
    EXPECT_EQ(sendAll(), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(summarise(frames()),
              (std::vector<std::string>{"stofb 0 132", "stofb 0 132", "stofb 64 76",
                                        "orvelix writefb 1114112"}));
    expectStored(bytes);
  }
}

TEST_F(AFirmwareImage, BootFromStartsTheNewFirmware) {
  EXPECT_EQ(TKLBootFrom(12345), 5);  // no such start address
  // The controller goes away right after its reply; whether the reply is still read
  // is a race with the unplugging, and the hub ignores it anyway.
  TKLBootFrom(kApplicationAddress);
  EXPECT_EQ(frames(), (std::vector<std::string>{"orvelix bootfrom 12345", "orvelix bootfrom 1114112"}));
  EXPECT_NE(sim_.waitForMode("normal"), "");
}

}  // namespace
