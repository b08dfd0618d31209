// A plain client of the simulator's pty, as a host program would open it: raw
// mode, frames written by hand, replies read byte by byte with deadlines.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace orvelix::testing {

class PtyClient {
 public:
  explicit PtyClient(const std::string& path);
  ~PtyClient();
  PtyClient(const PtyClient&) = delete;
  PtyClient& operator=(const PtyClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool send(std::string_view bytes);
  // Everything up to and including the next complete frame ("!" payload "#"),
  // noise included; "" when none came in time. Bytes after it stay for later.
  std::string readFrame(std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // Exactly n bytes, or fewer when the time ran out.
  std::string readBytes(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(3));
  // Whatever arrives within `window`, or until `deadline` (for proving that nothing
  // comes). A deadline taken from when the request left stays sound however late
  // this thread gets to drain.
  std::string drain(std::chrono::milliseconds window);
  std::string drainUntil(std::chrono::steady_clock::time_point deadline);
  // "!" + command + "#" out, the reply frame back.
  std::string ask(std::string_view command, std::chrono::milliseconds timeout = std::chrono::seconds(3));

 private:
  bool fill(std::chrono::steady_clock::time_point deadline);
  int fd_ = -1;
  std::string pending_;
};

}  // namespace orvelix::testing
