// Pulls command frames ("!" payload "#") out of the byte stream from the host.
//
// Bytes outside a frame are line noise and vanish; a "!" inside a frame starts it
// over, as the controller's firmware does, so a host that gave up on a frame
// half-way and resent it is understood. Empty frames ("!#") carry nothing and are
// dropped; a frame whose payload outgrows kMaxPayload is dropped whole (the rest
// of it up to the "#" is ignored) so a flood of garbage cannot grow memory.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvelix::sim {

class FrameParser {
 public:
  static constexpr size_t kMaxPayload = 200;
  using FrameHandler = std::function<void(const std::string& payload)>;

  void feed(std::string_view bytes, const FrameHandler& onFrame);
  void reset();
  size_t droppedOverlong() const { return droppedOverlong_; }

 private:
  bool inFrame_ = false;
  bool overlong_ = false;
  std::string payload_;
  size_t droppedOverlong_ = 0;
};

}  // namespace orvelix::sim
