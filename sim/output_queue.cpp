#include "sim/output_queue.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace orvelix::sim {

namespace {
constexpr size_t kMaxQueued = 1 << 20;

int64_t byteUs(int baud) { return std::max<int64_t>(1, 10'000'000LL / baud); }
}  // namespace

void OutputQueue::push(int64_t dueUs, std::string bytes) {
  if (bytes.empty() || queued_ > kMaxQueued) return;
  // Keep the order of replies even when a later one has a shorter delay.
  if (!queue_.empty()) dueUs = std::max(dueUs, queue_.back().dueUs);
  queued_ += bytes.size();
  queue_.push_back({dueUs, std::move(bytes)});
}

void OutputQueue::popFront() {
  queued_ -= queue_.front().bytes.size() - queue_.front().sent;
  queue_.pop_front();
}

int64_t OutputQueue::flush(int fd, int64_t nowUs, int baud) {
  full_ = false;
  while (!queue_.empty()) {
    Piece& p = queue_.front();
    if (nowUs < p.dueUs) return p.dueUs;
    if (p.startedUs < 0) p.startedUs = nowUs;
    size_t allowed = p.bytes.size() - p.sent;
    if (baud > 0) {
      const auto due = static_cast<size_t>((nowUs - p.startedUs) / byteUs(baud) + 1);
      allowed = std::min(allowed, due > p.sent ? due - p.sent : 0);
      if (allowed == 0) return p.startedUs + static_cast<int64_t>(p.sent) * byteUs(baud);
    }
    const ssize_t n = ::write(fd, p.bytes.data() + p.sent, allowed);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        full_ = true;
        return -1;
      }
      popFront();  // the line is gone; what was not sent is lost
      continue;
    }
    p.sent += static_cast<size_t>(n);
    queued_ -= static_cast<size_t>(n);
    if (p.sent < p.bytes.size()) {
      if (baud > 0) return p.startedUs + static_cast<int64_t>(p.sent) * byteUs(baud);
      full_ = true;  // a short write: the buffer is full
      return -1;
    }
    const int64_t finishedUs = nowUs;
    popFront();
    // With a slow line the next piece cannot start before this one has left.
    if (baud > 0 && !queue_.empty()) queue_.front().dueUs = std::max(queue_.front().dueUs, finishedUs);
  }
  return -1;
}

}  // namespace orvelix::sim
