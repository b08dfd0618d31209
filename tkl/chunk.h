// Encoding of firmware image chunks for the boot code's page buffer.
//
// Each byte goes out as two letters, high nibble first, nibble n as the letter
// 'A' + n; then four letters of a 16-bit checksum (the two's complement of the
// byte sum, so bytes plus checksum sum to 0 modulo 65536), low byte first. The
// letters are upper case here; the framing lower-cases the whole frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace tkl {

inline constexpr std::size_t kChunkBytes = 64;
// Letters for a full chunk: two per byte plus the four checksum letters.
inline constexpr std::size_t kChunkLetters = 2 * kChunkBytes + 4;

// The value that makes bytes plus checksum sum to 0 modulo 65536.
uint16_t ChunkChecksum(std::span<const uint8_t> bytes);

// Writes the letters of `bytes` (at most kChunkBytes) and the checksum, then a
// terminator, into `out`. Returns the number of letters, or 0 when `bytes` is too
// long or `out` cannot hold the letters and the terminator.
std::size_t EncodeChunk(std::span<const uint8_t> bytes, std::span<char> out);

}  // namespace tkl
