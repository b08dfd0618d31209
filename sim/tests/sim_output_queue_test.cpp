// The queue of bytes for the host: what it counts as waiting must match what really
// waits, through partial writes, or its cap would drop replies for good.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "sim/output_queue.h"

namespace {

using orvelix::sim::OutputQueue;

TEST(TheOutputQueue, RefusesMoreOnceAMegabyteWaitsAndTakesAgainOnceTheHostReadIt) {
  int line[2];
  ASSERT_EQ(pipe2(line, O_NONBLOCK | O_CLOEXEC), 0);  // takes 64 KiB at a time
  OutputQueue queue;
  const std::string piece(40'000, 'x');
  for (int i = 0; i < 30; ++i) queue.push(0, piece);
  EXPECT_EQ(queue.queuedBytes(), 27u * piece.size()) << "pieces after the first beyond 1 MiB are dropped";

  size_t received = 0;
  char buf[65536];
  for (int rounds = 0; !queue.empty() && rounds < 1000; ++rounds) {
    queue.flush(line[1], 0, 0);
    for (ssize_t n; (n = read(line[0], buf, sizeof buf)) > 0;) received += static_cast<size_t>(n);
    EXPECT_EQ(queue.queuedBytes() + received, 27u * piece.size());
  }
  EXPECT_EQ(received, 27u * piece.size());
  EXPECT_EQ(queue.queuedBytes(), 0u);
  queue.push(0, piece);
  EXPECT_EQ(queue.queuedBytes(), piece.size());
  close(line[0]);
  close(line[1]);
}

}  // namespace
