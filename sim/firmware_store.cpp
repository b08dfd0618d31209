/*
 * Receives firmware uploads in letter-encoded chunks into a one-page buffer, and commits that
 * buffer to a flash page on writePage(). storeChunk() may be called several times per page before
 * writePage() copies the buffer, raises imageEnd_ and erases the buffer for the next page. image()
 * then joins the written pages into one image.
 */
#include "sim/firmware_store.h"

#include <algorithm>
#include <vector>

namespace orvelix::sim {
namespace {
bool decodeByte(char high, char low, uint8_t& out) {
  // Letters 'a' to 'p', in either case, stand for nibbles 0 to 15, so "bc" decodes to 0x12.
  auto nibble = [](char c) { return (c >= 'a' && c <= 'p') ? c - 'a' : (c >= 'A' && c <= 'P') ? c - 'A' : -1; };
  const int h = nibble(high), l = nibble(low);
  if (h < 0 || l < 0) return false;
  out = static_cast<uint8_t>(h << 4 | l);
  return true;
}
}  // namespace

FirmwareStore::Page FirmwareStore::erasedPage() {
  Page p;
  p.fill(0xFF);
  return p;
}

FirmwareStore::ChunkResult FirmwareStore::storeChunk(int64_t offset, std::string_view letters,
                                                     size_t& bytesStored) {
  bytesStored = 0;
  if (letters.size() < 4 || letters.size() % 2 != 0) return ChunkResult::BadLetters;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < letters.size(); i += 2) {
    uint8_t b;
    if (!decodeByte(letters[i], letters[i + 1], b)) return ChunkResult::BadLetters;
    bytes.push_back(b);
  }
  // The last two bytes are a little-endian checksum that makes the data bytes plus itself sum to 0
  // mod 65536; data 01 02 needs FD FF.
  const uint16_t checksum = static_cast<uint16_t>(bytes[bytes.size() - 2] | bytes.back() << 8);
  bytes.resize(bytes.size() - 2);
  uint16_t sum = checksum;
  for (uint8_t b : bytes) sum = static_cast<uint16_t>(sum + b);
  if (sum != 0) return ChunkResult::BadChecksum;
  // The offset is checked only after the letters and checksum pass, so a chunk that is bad in both
  // ways reports the letters.
  if (offset < 0 || offset + static_cast<int64_t>(bytes.size()) > kPageSize) return ChunkResult::OutsidePage;
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + offset);
  bufferHigh_ = std::max<uint32_t>(bufferHigh_, static_cast<uint32_t>(offset + bytes.size()));
  bytesStored = bytes.size();
  return ChunkResult::Ok;
}

bool FirmwareStore::writePage(int64_t address) {
  if (address < kAppBase || address >= kFlashEnd || address % kPageSize != 0) return false;
  const auto page = static_cast<uint32_t>(address);
  pages_[page] = buffer_;
  // imageEnd_ grows only by the bytes actually stored in this page, not by a whole page.
  imageEnd_ = std::max(imageEnd_, page + bufferHigh_);
  buffer_ = erasedPage();
  bufferHigh_ = 0;
  return true;
}

std::string FirmwareStore::image() const {
  // Gaps between written pages stay 0xFF, the erased value.
  std::string out(imageEnd_ - kAppBase, '\xFF');
  for (const auto& [address, page] : pages_) {
    for (uint32_t i = 0; i < kPageSize && address + i < imageEnd_; ++i)
      out[address + i - kAppBase] = static_cast<char>(page[i]);
  }
  return out;
}

}  // namespace orvelix::sim
