/*
 * Routes each send and receive to the datagram sockets while socketMode is set, and to the serial
 * port otherwise. Serial replies go through a per-process buffer: a read refills it only when
 * rxCount is not positive, and ScanReplyFrame picks frames out of it starting at rxPos.
 */
#include "platform/clock.h"
#include "platform/serial.h"
#include "tkl/framing.h"
#include "tkl/state.h"
#include "tkl/transport.h"

namespace tkl {

namespace serial = orvelix::platform::serial;
using orvelix::platform::sleepMs;

int TklSend(const char* text, int length) {
  return Process().socketMode ? DatagramSend(text, length) : SerialSend(text, length);
}

int TklReceive(char* out, int size) {
  return Process().socketMode ? DatagramReceive(out, size) : ReadReplyFrame(out, size);
}

int SerialSend(const char* text, int length) {
  ProcessState& p = Process();
  sleepMs(1);
  // Only the driver's queue is discarded: bytes already carried over stay ours.
  serial::purge(p.portHandle, true, false);
  long written = serial::writePort(p.portHandle, text, static_cast<std::size_t>(length));
  if (written != length) {
    serial::clearError(p.portHandle);
    return -1;
  }
  return 0;
}

int ReadReplyFrame(char* out, int size) {
  if (size <= 0 || size > kFrameSize) return -1;
  ProcessState& p = Process();
  sleepMs(1);
  if (p.rxCount <= 0) {
    // Reads at most size bytes, so rxBuffer must hold size + 1 for the terminator. A read error is
    // cleared and counted as zero bytes.
    long n = serial::readPort(p.portHandle, p.rxBuffer, static_cast<std::size_t>(size));
    if (n < 0) {
      serial::clearError(p.portHandle);
      n = 0;
    }
    p.rxBuffer[n] = '\0';
    p.rxCount = static_cast<int>(n);
    p.rxPos = 0;
  }
  // size + 1 is the capacity of out, as TklReceive's callers supply it.
  return ScanReplyFrame(p.rxBuffer, p.rxPos, p.rxCount, out, size + 1);
}

}  // namespace tkl
