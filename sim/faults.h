// Faults a test switches on to see how the host copes with a misbehaving line.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvelix::sim {

// One piece of a reply as it goes on the line: `bytes` after `delayMs`.
struct Segment {
  int64_t delayMs;
  std::string bytes;
};

// Faults of the chip's boot assistant.
struct SambaFaults {
  // Register writes (address, value) the chip does not take: a register keeps its old
  // value, a flash command ends with the programming-error bit.
  std::set<std::pair<uint32_t, uint32_t>> refusedWrites;
  std::set<uint32_t> lockedPages;  // writing one ends with the lock-error bit, nothing written
  int64_t unplugAtPageWrite = -1;  // >= 0: the port goes away once this many pages were written

  bool refuses(uint32_t address, uint32_t value) const { return refusedWrites.contains({address, value}); }
};

struct Faults {
  int dropNext = 0;         // replies still to swallow
  bool dropAll = false;
  int corruptNext = 0;      // replies still to garble
  std::string noise;        // sent before the next reply, once
  std::optional<std::string> replaceNext;  // raw bytes sent instead of the next reply
  std::string errorPrefix;  // commands starting with it get ":error <errorCode>"
  int errorCode = 0;
  std::string echoOnlyPrefix;  // commands starting with it get an echo without value
  int splitMs = -1;         // >= 0: a reply goes out in two writes this far apart
  int delayMs = 0;          // every reply waits this long
  int baud = 0;             // > 0: reply bytes are paced at baud / 10 per second
  SambaFaults samba;

  void clear() { *this = Faults{}; }

  // The lower-cased command matches a prefix set above.
  bool errorFor(const std::string& lowerCommand) const;
  bool echoOnlyFor(const std::string& lowerCommand) const;

  // Turns one reply frame into what really goes on the line, using up the
  // one-shot faults. Empty when the reply is dropped.
  std::vector<Segment> shape(std::string reply);
};

// Alters an echo character so the frame still parses but no longer matches its command.
std::string corruptFrame(std::string frame);

}  // namespace orvelix::sim
