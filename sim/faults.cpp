/*
 * Applies the line faults a test has set to each outgoing reply. Prefix checks decide which
 * commands get an error or a bare echo. shape() uses up the one-shot faults and splits a reply
 * into timed segments.
 */
#include "sim/faults.h"

namespace orvelix::sim {

namespace {
bool startsWith(const std::string& text, const std::string& prefix) {
  // An empty prefix never matches, so a default Faults leaves every command alone.
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

bool Faults::errorFor(const std::string& lowerCommand) const { return startsWith(lowerCommand, errorPrefix); }

bool Faults::echoOnlyFor(const std::string& lowerCommand) const {
  return startsWith(lowerCommand, echoOnlyPrefix);
}

std::string corruptFrame(std::string frame) {
  const size_t colon = frame.find(':');
  const size_t end = colon == std::string::npos ? frame.size() : colon;
  if (end < 2) return frame + "~";
  // Example: for "!abc:1#" the colon is at 4, so index 2 ('b') becomes '~'; since end is at least
  // 2, the index is never 0.
  char& c = frame[(end + 1) / 2];  // the middle of the echo, never "!" itself
  c = c == '~' ? '^' : '~';
  return frame;
}

std::vector<Segment> Faults::shape(std::string reply) {
  // A replacement bypasses drop and corrupt and leaves their counters for later replies.
  if (replaceNext) {
    reply = *replaceNext;
    replaceNext.reset();
  } else {
    if (dropAll) return {};
    if (dropNext > 0) {
      --dropNext;
      return {};
    }
    if (corruptNext > 0) {
      --corruptNext;
      reply = corruptFrame(reply);
    }
  }
  reply = noise + reply;
  noise.clear();
  if (splitMs < 0 || reply.size() < 2) return {{delayMs, reply}};
  // Example: a 7-byte reply goes out as 3 bytes after delayMs, then 4 bytes splitMs later.
  const size_t half = reply.size() / 2;
  return {{delayMs, reply.substr(0, half)}, {delayMs + splitMs, reply.substr(half)}};
}

}  // namespace orvelix::sim
