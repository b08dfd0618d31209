// The serial port stand-in: termios raw 8N1 with the Windows time-out semantics.
//
// A port is a plain file descriptor so that a duplicate received from another
// process (handle_server.h) is used exactly like the owner's own. Time-outs are
// kept per descriptor inside this process; the handle server passes the owner's
// time-outs along with every duplicate so both ends behave alike.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvelix::platform::serial {

struct LineSettings {
  int baud = 115200;
  int dataBits = 8;    // 5..8
  char parity = 'N';   // 'N', 'E', 'O'
  int stopBits = 1;    // 1 or 2
};

// Windows COMMTIMEOUTS, in ms. All zero: a read waits until `size` bytes arrived.
struct Timeouts {
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

// Opens the device read/write, no controlling tty, close-on-exec, raw mode
// (no echo, no canonical input, no CR/LF mapping, no flow control, CLOCAL|CREAD).
// `exclusive` sets TIOCEXCL so no other program can open it meanwhile. -1 on failure.
int openPort(const std::string& devicePath, bool exclusive);
// Also forgets its time-outs. The opener of an exclusive port lifts the claim here;
// closing a duplicate leaves it to the owner.
void closePort(int fd);

bool getLineSettings(int fd, LineSettings& out);
bool setLineSettings(int fd, const LineSettings& settings);  // false for an unsupported baud

bool setTimeouts(int fd, const Timeouts& timeouts);
Timeouts getTimeouts(int fd);  // zeros when never set

// Reads up to `size` bytes. Returns when `size` bytes arrived, when readInterval ms
// passed after the last byte, at the total time-out (multiplier * size + constant),
// or as soon as the bytes read so far hold a complete reply frame ("!", at least one
// payload byte, "#"; NUL bytes do not count). Returns the count (0 on time-out), or
// -1 on an error or when the other end hung up before any byte came.
long readPort(int fd, char* buffer, std::size_t size);

// Writes all bytes within the write total time-out. Returns the count written
// (short on time-out) or -1 on an error.
long writePort(int fd, const char* data, std::size_t size);

bool purge(int fd, bool receive, bool transmit);  // tcflush
bool clearError(int fd);                          // resets the device's error state

}  // namespace orvelix::platform::serial
