// The microcontroller's boot-assistant monitor, as the chip maker's ROM speaks it
// on its USB serial port.
//
// Commands are text ending with "#", numbers in hex without "0x":
//   N#            binary ("normal") mode; answers "\n\r"
//   T#            terminal mode; answers "\n\r" and every later command ends with "\n\r>"
//   V#            version text
//   w<addr>,4#    read a 32-bit word: 4 raw bytes little-endian (terminal mode: "0x%08X")
//   W<addr>,<v>#  write a 32-bit word; no answer
//   S<addr>,<n>#  followed by exactly n raw bytes: write memory
//   R<addr>,<n>#  n raw bytes back (at most to the end of the flash or SRAM that
//                 holds addr; nothing outside them)
//   G<addr>#      leave the monitor and run
// Flash sits at 0x100000 in 256-byte pages; bytes written there land in the page's
// latch and reach flash only with a write-page command on the flash controller.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/faults.h"

namespace orvelix::sim {

class SambaMonitor {
 public:
  static constexpr uint32_t kChipIdRegister = 0xFFFFF240;
  static constexpr uint32_t kFlashModeRegister = 0xFFFFFF60;     // MC_FMR
  static constexpr uint32_t kFlashCommandRegister = 0xFFFFFF64;  // MC_FCR
  static constexpr uint32_t kFlashStatusRegister = 0xFFFFFF68;   // MC_FSR
  static constexpr uint32_t kFlashBase = 0x100000;
  static constexpr uint32_t kPageSize = 256;
  static constexpr uint32_t kPages = 1024;
  static constexpr uint32_t kSramBase = 0x200000;
  static constexpr uint32_t kSramSize = 0x10000;

  // `faults` are consulted on every register write and flash command.
  SambaMonitor(uint32_t chipId, const SambaFaults& faults) : chipId_(chipId), faults_(faults) {}

  // Takes bytes from the host; they are acted on by answer().
  void feed(std::string_view bytes) { input_.append(bytes); }
  // Acts on the bytes fed so far, in order, and appends at most about `limit` answer
  // bytes to `out`. A long read answer is produced in pieces over several calls, and
  // what the host sent after it waits meanwhile, as on the chip.
  void answer(std::string& out, size_t limit);
  // Input or a read answer is waiting for answer().
  bool busy() const { return !goRequested_ && (readLeft_ > 0 || !input_.empty()); }
  // Set once the host sent G#: the caller restarts into the normal firmware.
  bool goRequested() const { return goRequested_; }
  void resetSession();  // a new connection: terminal mode, no half-read command

  struct RegisterWrite {
    uint32_t address;
    uint32_t value;
  };
  const std::vector<RegisterWrite>& registerWrites() const { return writes_; }
  uint32_t gpnvm() const { return gpnvm_; }
  size_t pagesWritten() const { return flash_.size(); }  // distinct pages
  int64_t pageWrites() const { return pageWrites_; }     // page-write commands carried out
  // Flash from its base up to the end of the highest written page; unwritten bytes 0xFF.
  std::string flashImage() const;

 private:
  using Page = std::array<uint8_t, kPageSize>;
  void command(std::string_view text, std::string& out);
  void startRead(uint32_t address, uint32_t count);
  void continueRead(std::string& out, size_t limit);
  uint32_t readWord(uint32_t address);
  void writeWord(uint32_t address, uint32_t value);
  void writeByte(uint32_t address, uint8_t value);
  uint8_t readByte(uint32_t address) const;
  void flashCommand(uint32_t value);

  uint32_t chipId_;
  const SambaFaults& faults_;
  bool terminal_ = true;
  bool goRequested_ = false;
  std::string line_;
  uint32_t dataAddress_ = 0;
  uint32_t dataLeft_ = 0;  // raw bytes still expected after an S command
  std::string input_;      // from the host, not acted on yet
  uint32_t readAddress_ = 0;
  uint32_t readLeft_ = 0;  // bytes of an R answer still to produce
  bool promptAfterRead_ = false;
  uint32_t flashMode_ = 0;
  bool programmingError_ = false;
  bool lockError_ = false;
  int64_t pageWrites_ = 0;
  uint32_t gpnvm_ = 0;
  std::vector<RegisterWrite> writes_;
  std::map<uint32_t, Page> latches_;
  std::map<uint32_t, Page> flash_;
  std::vector<uint8_t> sram_ = std::vector<uint8_t>(kSramSize, 0);
};

}  // namespace orvelix::sim
