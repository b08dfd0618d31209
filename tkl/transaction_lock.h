// Internal: the cross-process transaction lock on the shared record.
#pragma once

namespace tkl {

// Blocks until this process holds the lock. Waits in 1 ms polls (a release wakes the
// waiters at once); takes the lock over when its holder has died; serves waiters
// roughly in arrival order. No allocation.
void AcquireTransactionLock();
void ReleaseTransactionLock();

}  // namespace tkl
