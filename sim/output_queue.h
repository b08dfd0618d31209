// Bytes waiting to go to the host: each piece has a time before which it must not
// be written, and with a baud rate set the bytes trickle out at that pace, as on a
// slow serial line. Writes never block the simulator.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace orvelix::sim {

// Bytes take 10 bits on the line, paced to the microsecond: faster is no line at all.
inline constexpr int kMaxBaud = 10'000'000;

class OutputQueue {
 public:
  // Queues `bytes`, unless more than a megabyte is already waiting (nobody reads;
  // a real line would lose them too).
  void push(int64_t dueUs, std::string bytes);
  // Writes what is due to `fd`. Returns the time of the next write to attempt,
  // or -1 when nothing is left or the line is full (see waitingForRoom()).
  int64_t flush(int fd, int64_t nowUs, int baud);
  bool empty() const { return queue_.empty(); }
  size_t queuedBytes() const { return queued_; }  // not yet written
  void clear() {
    queue_.clear();
    queued_ = 0;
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
  void popFront();
  std::deque<Piece> queue_;
  size_t queued_ = 0;  // kept with every change: a push must not walk the queue
  bool full_ = false;
};

}  // namespace orvelix::sim
