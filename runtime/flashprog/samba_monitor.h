// A client of the boot assistant's serial monitor: text commands ending in '#', hex
// numbers without prefix, binary answers in normal mode.
//
//   N#               switch to normal (binary) mode; answers "\n\r"
//   w<addr>,4#       read a word; answers 4 bytes, little-endian
//   W<addr>,<value># write a word; no answer
//   S<addr>,<len>#   followed by len raw bytes: write memory; no answer
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvelix::flashprog {

class SambaMonitor {
 public:
  // Opens the port at 115200 8N1 and switches the monitor to normal mode. Null when
  // the port cannot be opened or the monitor does not answer.
  static std::unique_ptr<SambaMonitor> open(const std::string& devicePath);
  ~SambaMonitor();
  SambaMonitor(const SambaMonitor&) = delete;
  SambaMonitor& operator=(const SambaMonitor&) = delete;

  bool readWord(uint32_t address, uint32_t& value);
  bool writeWord(uint32_t address, uint32_t value);
  bool writeMemory(uint32_t address, std::span<const uint8_t> bytes);

 private:
  explicit SambaMonitor(int fd) : fd_(fd) {}
  bool sendCommand(const char* format, uint32_t address, uint32_t argument);
  bool sendText(std::string_view text);
  bool sendBytes(std::span<const uint8_t> bytes);
  bool receiveExactly(std::span<uint8_t> out);
  int fd_;
};

}  // namespace orvelix::flashprog
