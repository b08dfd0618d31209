// The library's shared record, mapped from a file that every process of the user
// maps MAP_SHARED: the 136-byte TklShared image at offset 0 with its initial values,
// then a trailer for the stand-ins (the transaction lock holder's pid, the hub's pid).
//
// Every mapping process holds a shared flock on the file. A process that can take
// the lock exclusively is the only user and rewrites the initial image, then drops
// to shared; so the record starts fresh once the last user is gone, even after
// kill -9. Words that cross processes are accessed through the atomic helpers.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvelix::platform {

struct TklShared {
  int32_t logActive;
  int32_t commUp;
  int32_t subLinkCount;
  int32_t busyFlag;
  int32_t busyCount;
  int32_t fwVersionCache;
  int32_t mainPresent;
  int32_t language;
  int32_t ownerPid;
  int32_t ownerPortHandle;
  int32_t portUser[4];
  int32_t portPid[4];
  int32_t portHandle[4];
  double intSensorC1;
  double intSensorC2;
  double intSensorF;
  double extSensorC1;
  double extSensorC2;
  double extSensorF;
};
static_assert(sizeof(TklShared) == 136);
static_assert(offsetof(TklShared, fwVersionCache) == 0x14);
static_assert(offsetof(TklShared, portUser) == 0x28);
static_assert(offsetof(TklShared, portPid) == 0x38);
static_assert(offsetof(TklShared, portHandle) == 0x48);
static_assert(offsetof(TklShared, intSensorC1) == 0x58);
static_assert(offsetof(TklShared, extSensorF) == 0x80);

// Our own words after the record.
struct TklTrailer {
  int32_t magic;      // kTrailerMagic once initialised
  int32_t lockPid;    // pid of the transaction lock's holder, 0 when free
  int32_t hubPid;     // pid of the process that called TKLMainArrives, 0 when none
  int32_t reserved[5];
};

inline constexpr int32_t kTrailerMagic = 0x4f52564c;  // "ORVL"

struct SharedImage {
  TklShared record;
  TklTrailer trailer;
};
static_assert(offsetof(SharedImage, trailer) == 136);

// The initial image: every field as the record is defined when first mapped.
SharedImage initialSharedImage();

// The mapped file $XDG_RUNTIME_DIR/orvelix/tklshared (mode 0600). Only a regular file
// of this user with one link is used.
class SharedRecordMapping {
 public:
  static std::string defaultPath();
  // nullptr when the file cannot be created, locked or mapped, or is not ours.
  static std::unique_ptr<SharedRecordMapping> open(const std::string& path = defaultPath());
  ~SharedRecordMapping();  // unmaps and releases the shared lock
  SharedRecordMapping(const SharedRecordMapping&) = delete;
  SharedRecordMapping& operator=(const SharedRecordMapping&) = delete;

  SharedImage* image() const { return image_; }
  TklShared& record() const { return image_->record; }
  TklTrailer& trailer() const { return image_->trailer; }
  bool initialisedByUs() const { return initialisedByUs_; }  // we were the only user

 private:
  SharedRecordMapping(int fd, SharedImage* image, bool initialised);
  int fd_;
  SharedImage* image_;
  bool initialisedByUs_;
};

// Atomic access to a word of the mapping.
inline int32_t loadWord(const int32_t& word) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(word)).load();
}
inline void storeWord(int32_t& word, int32_t value) { std::atomic_ref<int32_t>(word).store(value); }
inline int32_t exchangeWord(int32_t& word, int32_t value) {
  return std::atomic_ref<int32_t>(word).exchange(value);
}
inline int32_t addWord(int32_t& word, int32_t delta) {
  return std::atomic_ref<int32_t>(word).fetch_add(delta) + delta;
}
inline bool compareExchangeWord(int32_t& word, int32_t expected, int32_t desired) {
  return std::atomic_ref<int32_t>(word).compare_exchange_strong(expected, desired);
}
inline double loadDouble(const double& d) {
  return std::atomic_ref<double>(const_cast<double&>(d)).load();
}
inline void storeDouble(double& d, double value) { std::atomic_ref<double>(d).store(value); }

}  // namespace orvelix::platform
