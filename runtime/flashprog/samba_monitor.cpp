#include "runtime/flashprog/samba_monitor.h"

#include <cstdio>

#include "platform/serial.h"

namespace orvelix::flashprog {
namespace serial = platform::serial;

namespace {

// The monitor answers at once; the constant covers a busy machine and the interval
// ends a read that got part of an answer.
constexpr serial::Timeouts kTimeouts{.readInterval = 50,
                                     .readTotalMultiplier = 1,
                                     .readTotalConstant = 500,
                                     .writeTotalMultiplier = 2,
                                     .writeTotalConstant = 200};

}  // namespace

std::unique_ptr<SambaMonitor> SambaMonitor::open(const std::string& devicePath) {
  const int fd = serial::openPort(devicePath, true);
  if (fd < 0) return nullptr;
  std::unique_ptr<SambaMonitor> monitor(new SambaMonitor(fd));
  if (!serial::setLineSettings(fd, serial::LineSettings{}) || !serial::setTimeouts(fd, kTimeouts))
    return nullptr;
  serial::purge(fd, true, true);
  if (!monitor->sendText("N#")) return nullptr;
  uint8_t answer[2];
  if (!monitor->receiveExactly(answer) || answer[0] != '\n' || answer[1] != '\r') return nullptr;
  return monitor;
}

SambaMonitor::~SambaMonitor() { serial::closePort(fd_); }

bool SambaMonitor::readWord(uint32_t address, uint32_t& value) {
  if (!sendCommand("w%X,%X#", address, 4)) return false;
  uint8_t bytes[4];
  if (!receiveExactly(bytes)) return false;
  value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return true;
}

bool SambaMonitor::writeWord(uint32_t address, uint32_t value) {
  return sendCommand("W%X,%X#", address, value);
}

bool SambaMonitor::writeMemory(uint32_t address, std::span<const uint8_t> bytes) {
  return sendCommand("S%X,%X#", address, static_cast<uint32_t>(bytes.size())) && sendBytes(bytes);
}

bool SambaMonitor::sendCommand(const char* format, uint32_t address, uint32_t argument) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, format, address, argument);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) return false;
  return sendText(std::string_view(text, static_cast<std::size_t>(length)));
}

bool SambaMonitor::sendText(std::string_view text) {
  return sendBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool SambaMonitor::sendBytes(std::span<const uint8_t> bytes) {
  const long written =
      serial::writePort(fd_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return written == static_cast<long>(bytes.size());
}

// The serial read also ends early when its bytes look like a controller reply frame
// ('!' ... '#'), which binary data can; so keep reading until all bytes are in or a
// read brings nothing.
bool SambaMonitor::receiveExactly(std::span<uint8_t> out) {
  std::size_t have = 0;
  while (have < out.size()) {
    const long got = serial::readPort(fd_, reinterpret_cast<char*>(out.data()) + have,
                                      out.size() - have);
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace orvelix::flashprog
