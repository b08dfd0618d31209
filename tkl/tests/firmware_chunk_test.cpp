/*
 * Checks the firmware chunk encoding. Each byte becomes two letters from A to P, high nibble
 * first, with A standing for 0. Four letters of a 16-bit checksum follow, low byte first. The
 * checksum is the value that brings the byte sum to zero modulo 65536.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tkl/chunk.h"

namespace {

// Builds the string from the returned letter count, not from a terminator.
std::string encode(const std::vector<uint8_t>& bytes) {
  char out[tkl::kChunkLetters + 1];
  const std::size_t n = tkl::EncodeChunk(bytes, out);
  return std::string(out, n);
}

std::vector<uint8_t> summingTo0x1234() {
  std::vector<uint8_t> bytes(18, 0xFF);  // 18 x 255 = 4590
  bytes.push_back(0x46);                 // + 70 = 4660 = 0x1234
  return bytes;
}

struct ChunkCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string expectedHead;  // the first letters
  std::string expectedTail;  // the checksum letters
  std::size_t expectedLength;
};

TEST(AChunk, EncodesBytesHighNibbleFirstAndChecksumLowByteFirst) {
  std::vector<uint8_t> ascending(64);
  for (std::size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<uint8_t>(i);
  // Traces: 0x12 gives B and C, and its checksum 0x10000 - 0x12 = 0xFFEE gives OO then PP. A sum
  // of 0x1234 gives checksum 0xEDCC, so MM for 0xCC then ON for 0xED. The length is twice the byte
  // count plus four, which makes 132 for 64 bytes.
  const std::vector<ChunkCase> cases = {
      {"single byte 0x12", {0x12}, "BC", "OOPP", 6},
      {"bytes summing to 0x1234", summingTo0x1234(), "PPPP", "MMON", 42},
      {"no bytes", {}, "", "AAAA", 4},
      // 0x00..0x3F sum to 0x07E0, checksum 0xF820
      {"full chunk", ascending, "AAABACAD", "CAPI", 132},
      // 64 x 0xFF sum to 0x3FC0, checksum 0xC040
      {"full chunk of erased bytes", std::vector<uint8_t>(64, 0xFF), "PPPP", "EAMA", 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string letters = encode(c.bytes);
    ASSERT_EQ(letters.size(), c.expectedLength);
    EXPECT_EQ(letters.substr(0, c.expectedHead.size()), c.expectedHead);
    EXPECT_EQ(letters.substr(letters.size() - 4), c.expectedTail);
    // Only the sixteen letters A to P may appear.
    EXPECT_EQ(letters.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos);
  }
}

TEST(AChunk, ChecksumMakesTheSumVanish) {
  const auto bytes = summingTo0x1234();
  EXPECT_EQ(tkl::ChunkChecksum(bytes), 0xEDCC);
  EXPECT_EQ(tkl::ChunkChecksum(std::vector<uint8_t>{}), 0);
}

TEST(AChunk, IsRefusedWhenTooLongOrTheOutputTooSmall) {
  char out[tkl::kChunkLetters + 1];
  const std::vector<uint8_t> tooLong(65, 0);
  // 65 bytes exceed a chunk and give 0 letters.
  EXPECT_EQ(tkl::EncodeChunk(tooLong, out), 0u);

  const std::vector<uint8_t> two = {1, 2};
  char small[8];  // 8 letters need 9 bytes with the terminator
  EXPECT_EQ(tkl::EncodeChunk(two, small), 0u);
  char exact[9];
  EXPECT_EQ(tkl::EncodeChunk(two, exact), 8u);
  // 0x01 gives AB, 0x02 gives AC, and checksum 0xFFFD gives PN then PP.
  EXPECT_EQ(std::string(exact), "ABACPNPP");  // 0x01 0x02, checksum 0xFFFD
}

}  // namespace
