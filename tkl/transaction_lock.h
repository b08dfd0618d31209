// Internal: the cross-process transaction lock on the shared record.
#pragma once

namespace tkl {

// Blocks until this process holds the lock. Waits in 1 ms polls (a release wakes the
// waiters at once); takes the lock over when its holder has died; serves waiters
// roughly in arrival order. No allocation.
void AcquireTransactionLock();
void ReleaseTransactionLock();

// Holds the lock for its lifetime: whatever way a transaction ends, the lock never
// stays with a live process that is done with it.
class TransactionLock {
 public:
  TransactionLock() { AcquireTransactionLock(); }
  ~TransactionLock() { ReleaseTransactionLock(); }
  TransactionLock(const TransactionLock&) = delete;
  TransactionLock& operator=(const TransactionLock&) = delete;
};

}  // namespace tkl
