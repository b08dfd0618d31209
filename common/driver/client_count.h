// How many client objects a driver serves. A program started by a client lives as long
// as its objects: the release of the last one ends it. A program started by hand counts
// nothing and ends only when its user closes its window.
#pragma once
#include <cstdint>

namespace orvelix::common {

class ClientCount {
 public:
  void objectCreated();
  // True when the released object was the last one of a program started by a client:
  // the driver then unloads its hand box, which ends the program.
  bool objectReleased();
  std::int16_t count() const { return count_; }

 private:
  std::int16_t count_ = 0;
};

}  // namespace orvelix::common
