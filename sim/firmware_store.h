// The boot code's firmware store: chunks of the new image are decoded into a
// 256-byte page buffer, and page writes copy that buffer into flash.
//
// Chunk letters: every byte is two letters a..p (nibble values 0..15, high nibble
// first), followed by four letters of a 16-bit checksum, low byte first, chosen so
// that the bytes plus the checksum sum to 0 modulo 65536.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace orvelix::sim {

class FirmwareStore {
 public:
  static constexpr uint32_t kPageSize = 256;
  static constexpr uint32_t kFlashBase = 0x100000;  // the boot code lives here
  static constexpr uint32_t kAppBase = 0x110000;    // application image start
  static constexpr uint32_t kFlashEnd = 0x180000;   // 512 KiB of flash: 448 KiB for the application

  enum class ChunkResult { Ok, BadLetters, BadChecksum, OutsidePage };
  using Page = std::array<uint8_t, kPageSize>;

  ChunkResult storeChunk(int64_t offset, std::string_view letters, size_t& bytesStored);
  // False when the address is not a page start inside the application area.
  bool writePage(int64_t address);

  size_t pageCount() const { return pages_.size(); }
  // The application image as stored: from kAppBase to the last byte any stored
  // chunk reached, unwritten bytes reading as erased flash (0xFF).
  std::string image() const;

 private:
  Page buffer_ = erasedPage();
  uint32_t bufferHigh_ = 0;  // one past the highest buffer byte filled since the last page write
  uint32_t imageEnd_ = kAppBase;
  std::map<uint32_t, Page> pages_;
  static Page erasedPage();
};

}  // namespace orvelix::sim
