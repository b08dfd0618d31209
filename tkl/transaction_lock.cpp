#include "tkl/transaction_lock.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/process.h"
#include "tkl/shared.h"

namespace tkl {
namespace {

using namespace orvelix::platform;

// The claim itself is the holder's pid in the trailer, taken with one compare-exchange,
// so a holder that dies at any instant leaves a pid behind that waiters can test.
// busyFlag and busyCount keep their meaning for readers of the record: both are set
// while a transaction runs and both are cleared at its end.
//
// Fairness: without it, the process that just released would win again and again, as
// waiters only look every millisecond. The longest waiter publishes itself (pid and
// the time it began waiting, one 64-bit word in the trailer's reserved words); while
// it is published and alive, nobody else takes a free lock, unless it lets the lock
// lie free beyond a short grace. A release wakes it at once (a futex on the holder
// word), so the handover costs no polling period.
constexpr int kPollMs = 1;
constexpr unsigned kThoroughEvery = 8;  // polls; a zombie holder is seen within ~8 ms
constexpr uint32_t kHandoverGraceUs = 2000;

// reserved[1..2] sit at trailer offset 12, 8-aligned in the mapping and in the image.
using WaiterWord = uint64_t __attribute__((may_alias));
WaiterWord* OldestWaiterWord() {
  return reinterpret_cast<WaiterWord*>(&SharedState().trailer.reserved[1]);
}

// reserved[3]: when the lock was last released (microseconds, wrapping).
int32_t& ReleasedAtWord() { return SharedState().trailer.reserved[3]; }

uint64_t PackWaiter(int32_t pid, uint32_t since) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(pid)) << 32) | since;
}
int32_t WaiterPid(uint64_t word) { return static_cast<int32_t>(word >> 32); }
uint32_t WaiterSince(uint64_t word) { return static_cast<uint32_t>(word); }

uint64_t LoadOldest() { return __atomic_load_n(OldestWaiterWord(), __ATOMIC_SEQ_CST); }
bool SwapOldest(uint64_t expected, uint64_t desired) {
  return __atomic_compare_exchange_n(OldestWaiterWord(), &expected, desired, false,
                                     __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

uint32_t NowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000u);
}

// A zombie counts as dead: a killed holder may not have been reaped yet. That look
// reads /proc, so it is made only on `thorough` polls; the others just ask whether
// the pid exists.
bool Alive(int32_t pid, bool thorough) { return thorough ? pidAlive(pid) : pidExists(pid); }

void FutexWait(int32_t* word, int32_t expected) {
  timespec timeout{0, kPollMs * 1000000L};
  syscall(SYS_futex, word, FUTEX_WAIT, expected, &timeout, nullptr, 0);
}

void FutexWakeAll(int32_t* word) {
  syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// True when the published oldest waiter does not stand in our way.
bool MayTakeFreeLock(int32_t self, bool thorough) {
  uint64_t oldest = LoadOldest();
  int32_t pid = WaiterPid(oldest);
  if (pid == 0 || pid == self) return true;
  // An oldest waiter that the scheduler keeps off the processor must not stall
  // everyone behind it: after a short grace the free lock goes to whoever is there.
  uint32_t freeFor = NowMicros() - static_cast<uint32_t>(loadWord(ReleasedAtWord()));
  if (freeFor > kHandoverGraceUs) return true;
  if (Alive(pid, thorough)) return false;
  SwapOldest(oldest, 0);  // a waiter that died while waiting gives up its turn
  return true;
}

// True when we are the published oldest waiter afterwards.
bool PublishAsWaiter(int32_t self, uint32_t since, bool thorough) {
  uint64_t oldest = LoadOldest();
  int32_t pid = WaiterPid(oldest);
  if (pid == self) return true;
  bool older = static_cast<int32_t>(since - WaiterSince(oldest)) < 0;
  if (pid == 0 || older || !Alive(pid, thorough)) return SwapOldest(oldest, PackWaiter(self, since));
  return false;
}

void Unpublish(int32_t self) {
  uint64_t oldest = LoadOldest();
  if (WaiterPid(oldest) == self) SwapOldest(oldest, 0);
}

}  // namespace

void AcquireTransactionLock() {
  SharedImage& image = SharedState();
  int32_t* holderWord = &image.trailer.lockPid;
  const int32_t self = static_cast<int32_t>(getpid());
  const uint32_t since = NowMicros();
  for (unsigned poll = 0;; ++poll) {
    const bool thorough = poll % kThoroughEvery == 0;
    int32_t holder = loadWord(*holderWord);
    if (holder == 0) {
      if (MayTakeFreeLock(self, thorough) && compareExchangeWord(*holderWord, 0, self)) break;
    } else if (holder == self || !Alive(holder, thorough)) {
      // A holder that died mid-transaction (or a pid of ours left by a dead one that
      // this process reuses) would otherwise freeze every program for good. A live
      // holder is never broken: a datagram transaction may last 15 s.
      if (compareExchangeWord(*holderWord, holder, self)) break;
    }
    // Only the oldest waiter is woken by a release; the others, who could not take
    // the lock anyway, look again after their millisecond.
    if (PublishAsWaiter(self, since, thorough)) FutexWait(holderWord, holder);
    else sleepMs(kPollMs);
  }
  Unpublish(self);
  storeWord(image.record.busyFlag, 1);
  storeWord(image.record.busyCount, 1);
}

void ReleaseTransactionLock() {
  SharedImage& image = SharedState();
  storeWord(image.record.busyCount, 0);
  storeWord(image.record.busyFlag, 0);
  storeWord(ReleasedAtWord(), static_cast<int32_t>(NowMicros()));
  storeWord(image.trailer.lockPid, 0);
  FutexWakeAll(&image.trailer.lockPid);
}

}  // namespace tkl
