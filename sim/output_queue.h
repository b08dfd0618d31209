// Bytes waiting to go to the host: each piece has a time before which it must not
// be written, and with a baud rate set the bytes trickle out at that pace, as on a
// slow serial line. Writes never block the simulator.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace orvelix::sim {

class OutputQueue {
 public:
  void push(int64_t dueUs, std::string bytes);
  // Writes what is due to `fd`. Returns the time of the next write to attempt,
  // or -1 when nothing is left or the line is full (see waitingForRoom()).
  int64_t flush(int fd, int64_t nowUs, int baud);
  bool empty() const { return queue_.empty(); }
  void clear() {
    queue_.clear();
    full_ = false;
  }
  // The host stopped reading and the pty's buffer is full: wait for POLLOUT
  // instead of retrying on a timer.
  bool waitingForRoom() const { return full_; }

 private:
  struct Piece {
    int64_t dueUs;
    std::string bytes;
    size_t sent = 0;
    int64_t startedUs = -1;
  };
  std::deque<Piece> queue_;
  bool full_ = false;
};

}  // namespace orvelix::sim
