/*
 * Turns up to kChunkBytes bytes into the letters of a firmware chunk. Each byte becomes two
 * letters; the checksum's low byte and then its high byte follow; a terminator ends the text.
 */
#include "tkl/chunk.h"

namespace tkl {
namespace {

// Each nibble counts up from 'A', so 0x3C gives "DM" (3 is 'D', 12 is 'M').
char* putByte(char* out, uint8_t byte) {
  *out++ = static_cast<char>('A' + (byte >> 4));
  *out++ = static_cast<char>('A' + (byte & 0x0F));
  return out;
}

}  // namespace

uint16_t ChunkChecksum(std::span<const uint8_t> bytes) {
  uint16_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(sum + b);
  // The sum wraps modulo 65536. A sum of 0 gives 0x10000, which the cast turns into 0; bytes {1,
  // 2} give 0xFFFD.
  return static_cast<uint16_t>(0x10000 - sum);
}

std::size_t EncodeChunk(std::span<const uint8_t> bytes, std::span<char> out) {
  const std::size_t letters = 2 * bytes.size() + 4;
  if (bytes.size() > kChunkBytes || out.size() < letters + 1) return 0;
  char* p = out.data();
  for (uint8_t b : bytes) p = putByte(p, b);
  const uint16_t checksum = ChunkChecksum(bytes);
  p = putByte(p, static_cast<uint8_t>(checksum & 0xFF));
  p = putByte(p, static_cast<uint8_t>(checksum >> 8));
  *p = '\0';
  return letters;
}

}  // namespace tkl
