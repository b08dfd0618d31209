/*
 * Feeds host bytes through a small state machine: "!" opens or restarts a frame, "#" closes it and
 * hands a nonempty payload to the handler, and bytes in between are collected up to kMaxPayload.
 */
#include "sim/frame_parser.h"

namespace orvelix::sim {

void FrameParser::feed(std::string_view bytes, const FrameHandler& onFrame) {
  for (char c : bytes) {
    if (c == '!') {
      inFrame_ = true;
      overlong_ = false;
      payload_.clear();
    } else if (c == '#') {
      if (inFrame_ && !overlong_ && !payload_.empty()) onFrame(payload_);
      // An overlong frame is counted only when its closing "#" arrives; if a "!" restarts it
      // first, it is discarded uncounted.
      if (overlong_) ++droppedOverlong_;
      reset();
    } else if (inFrame_ && !overlong_) {
      if (payload_.size() >= kMaxPayload) {
        overlong_ = true;
        payload_.clear();
      } else {
        payload_ += c;
      }
    }
  }
}

void FrameParser::reset() {
  inFrame_ = false;
  overlong_ = false;
  payload_.clear();
}

}  // namespace orvelix::sim
