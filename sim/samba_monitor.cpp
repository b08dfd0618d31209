/*
 * Emulates the boot-assistant monitor over a byte stream. feed() only buffers host bytes; answer()
 * walks them, either passing raw bytes owed to an S command to memory or collecting text until "#"
 * and handing it to command(). An R command does not answer at once: startRead() sets a window and
 * continueRead() emits it over as many answer() calls as `limit` needs, holding later input back.
 * Memory is an SRAM vector plus two page maps: bytes written to flash land in latches_ and reach
 * flash_ only through a write-page flash command. Register writes consult the faults and are all
 * logged.
 */
#include "sim/samba_monitor.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace orvelix::sim {
namespace {
// A line longer than this is thrown away rather than parsed.
constexpr size_t kMaxLine = 64;
constexpr uint32_t kFlashReady = 1u << 0;
constexpr uint32_t kLockError = 1u << 2;
constexpr uint32_t kProgrammingError = 1u << 3;
// Must match the top byte of every value written to the flash command register; any other key
// makes flashCommand() set the programming error.
constexpr uint32_t kFlashKey = 0x5A;

// The whole text must be hex: empty text, a "0x" prefix, trailing characters or a value over 32
// bits all fail.
bool parseHex(std::string_view text, uint32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return ec == std::errc() && end == text.data() + text.size();
}

// "<addr>,<value>" after the command letter.
bool parsePair(std::string_view text, uint32_t& a, uint32_t& b) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && parseHex(text.substr(0, comma), a) &&
         parseHex(text.substr(comma + 1), b);
}
}  // namespace

void SambaMonitor::resetSession() {
  terminal_ = true;
  goRequested_ = false;
  line_.clear();
  dataLeft_ = 0;
  input_.clear();
  readLeft_ = 0;
  promptAfterRead_ = false;
}

void SambaMonitor::answer(std::string& out, size_t limit) {
  size_t used = 0;
  // A pending read answer is finished before any further input is consumed. The limit is checked
  // only between steps, so a command's answer or prompt can run a few bytes past it.
  while (!goRequested_ && out.size() < limit) {
    if (readLeft_ > 0) {
      continueRead(out, limit);
      continue;
    }
    if (used == input_.size()) break;
    const char c = input_[used++];
    // Raw data after S is taken byte for byte, so a "#" in it is data, not a command end.
    if (dataLeft_ > 0) {
      writeByte(dataAddress_++, static_cast<uint8_t>(c));
      --dataLeft_;
    } else if (c == '#') {
      command(line_, out);
      line_.clear();
    } else if (line_.size() < kMaxLine) {
      line_ += c;
    } else {
      line_.clear();  // nothing this long is a command; wait for the next "#"
    }
  }
  // Bytes not yet consumed, after G# or once the limit is reached, stay for the next call.
  input_.erase(0, used);
}

// Reads never run past the memory modelled: a count of up to 4 GiB must not become
// an answer of that size.
void SambaMonitor::startRead(uint32_t address, uint32_t count) {
  // Bounds the count to the end of the region holding `address`. Example: R13FF00,1000 has offset
  // 0x3FF00, so 0x140000 - 0x13FF00 = 256 bytes. An address outside flash and SRAM gets 0.
  uint32_t available = 0;
  if (address >= kFlashBase && address - kFlashBase < kPages * kPageSize)
    available = kFlashBase + kPages * kPageSize - address;
  else if (address >= kSramBase && address - kSramBase < kSramSize)
    available = kSramBase + kSramSize - address;
  readAddress_ = address;
  readLeft_ = std::min(count, available);
  promptAfterRead_ = terminal_;
}

void SambaMonitor::continueRead(std::string& out, size_t limit) {
  while (readLeft_ > 0 && out.size() < limit) {
    out += static_cast<char>(readByte(readAddress_++));
    --readLeft_;
  }
  // The terminal prompt comes only after the last read byte, possibly just past `limit`.
  if (readLeft_ == 0 && promptAfterRead_) {
    out += "\n\r>";
    promptAfterRead_ = false;
  }
}

void SambaMonitor::command(std::string_view text, std::string& out) {
  // Terminal users type line ends before commands; they mean nothing.
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r' || text.front() == ' '))
    text.remove_prefix(1);
  // A "#" alone gets no prompt, even in terminal mode.
  if (text.empty()) return;
  const char verb = text.front();
  const std::string_view args = text.substr(1);
  uint32_t a = 0, b = 0;
  switch (verb) {
    // Returns before the shared prompt at the end, because the mode is now binary.
    case 'N': terminal_ = false; out += "\n\r"; return;
    case 'T': terminal_ = true; out += "\n\r"; break;
    case 'V': out += "v1.4 Nov 10 2004 14:00:00\n\r"; break;
    case 'w':
      // The count after the comma is parsed but unused; a malformed pair still gets the terminal
      // prompt.
      if (!parsePair(args, a, b)) break;
      if (terminal_) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%08X", readWord(a));
        out += buf;
      } else {
        const uint32_t v = readWord(a);
        for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
      }
      break;
    case 'W':
      if (parsePair(args, a, b)) writeWord(a, b);
      break;
    case 'S':
      if (parsePair(args, a, b)) {
        dataAddress_ = a;
        dataLeft_ = b;
      }
      break;
    case 'R':
      if (parsePair(args, a, b)) {
        startRead(a, b);
        // An empty read, such as R0,10, falls through to the immediate prompt.
        if (readLeft_ > 0) return;  // the prompt follows the last byte
      }
      break;
    // No prompt and no argument parsing; answer() stops at once.
    case 'G': goRequested_ = true; return;
    default: break;
  }
  if (terminal_) out += "\n\r>";
}

uint32_t SambaMonitor::readWord(uint32_t address) {
  switch (address) {
    case kChipIdRegister: return chipId_;
    case kFlashModeRegister: return flashMode_;
    case kFlashStatusRegister: {
      uint32_t status = kFlashReady | (gpnvm_ << 8);
      if (programmingError_) status |= kProgrammingError;
      if (lockError_) status |= kLockError;
      // Each error bit is reported by one status read only.
      programmingError_ = false;  // reading the status clears its error bits
      lockError_ = false;
      return status;
    }
    default: break;
  }
  uint32_t v = 0;
  // Little-endian: the byte at address+3 ends up in the top byte.
  for (int i = 3; i >= 0; --i) v = v << 8 | readByte(address + static_cast<uint32_t>(i));
  return v;
}

void SambaMonitor::writeWord(uint32_t address, uint32_t value) {
  // Refused writes are logged too.
  writes_.push_back({address, value});
  // A refused write changes nothing; only a refused flash command is reported through the status.
  if (faults_.refuses(address, value)) {
    if (address == kFlashCommandRegister) programmingError_ = true;
    return;
  }
  if (address == kFlashModeRegister) {
    flashMode_ = value;
  } else if (address == kFlashCommandRegister) {
    flashCommand(value);
  } else {
    for (uint32_t i = 0; i < 4; ++i) writeByte(address + i, static_cast<uint8_t>(value >> (8 * i)));
  }
}

void SambaMonitor::flashCommand(uint32_t value) {
  if (value >> 24 != kFlashKey) {
    programmingError_ = true;
    return;
  }
  // Example: 0x5A000301 gives key 0x5A, command 0x01 and page 3.
  const uint32_t command = value & 0xFF;
  const uint32_t argument = (value >> 8) & 0x3FF;
  switch (command) {
    case 0x01:    // write page
    case 0x03: {  // write page and lock
      // A page past the end is ignored without an error.
      if (argument >= kPages) return;
      if (faults_.lockedPages.contains(argument)) {
        lockError_ = true;
        return;
      }
      auto latch = latches_.find(argument);
      // With no latch, the page is written as all 0xFF.
      Page page;
      page.fill(0xFF);
      if (latch != latches_.end()) {
        page = latch->second;
        // The latch is dropped, so the next writes to this page start from 0xFF.
        latches_.erase(latch);
      }
      flash_[argument] = page;
      ++pageWrites_;
      break;
    }
    // Only programmed pages are cleared; latches keep their bytes.
    case 0x08: flash_.clear(); break;           // erase all
    // Only the low five bits choose the bit: argument 33 sets bit 1.
    case 0x0B: gpnvm_ |= 1u << (argument & 31); break;   // set a non-volatile bit
    case 0x0D: gpnvm_ &= ~(1u << (argument & 31)); break; // clear it
    default: programmingError_ = true; break;
  }
}

void SambaMonitor::writeByte(uint32_t address, uint8_t value) {
  if (address >= kFlashBase && address < kFlashBase + kPages * kPageSize) {
    const uint32_t offset = address - kFlashBase;
    auto [it, fresh] = latches_.try_emplace(offset / kPageSize);
    // A new latch starts as 0xFF, so bytes never written keep the erased value.
    if (fresh) it->second.fill(0xFF);
    it->second[offset % kPageSize] = value;
  } else if (address >= kSramBase && address < kSramBase + kSramSize) {
    sram_[address - kSramBase] = value;
  }
}

uint8_t SambaMonitor::readByte(uint32_t address) const {
  if (address >= kFlashBase && address < kFlashBase + kPages * kPageSize) {
    const uint32_t offset = address - kFlashBase;
    // Reads see programmed pages only, never latched bytes.
    auto it = flash_.find(offset / kPageSize);
    return it == flash_.end() ? 0xFF : it->second[offset % kPageSize];
  }
  if (address >= kSramBase && address < kSramBase + kSramSize) return sram_[address - kSramBase];
  return 0;
}

std::string SambaMonitor::flashImage() const {
  if (flash_.empty()) return {};
  // Sized by the highest page written: only page 2 gives 768 bytes, the first 512 of them 0xFF.
  const uint32_t pages = flash_.rbegin()->first + 1;
  std::string out(pages * kPageSize, '\xFF');
  for (const auto& [n, page] : flash_)
    for (uint32_t i = 0; i < kPageSize; ++i) out[n * kPageSize + i] = static_cast<char>(page[i]);
  return out;
}

}  // namespace orvelix::sim
