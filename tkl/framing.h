// Internal: pulling reply frames out of the received bytes.
#pragma once

namespace tkl {

// Examines bytes[pos..pos+count) one by one, consuming each, and copies the first
// complete frame ("!" + at least one payload byte + "#") into out, terminated. On "!"
// the output restarts, so noise or a broken frame before the real one never sticks to
// it; NUL bytes are dropped wherever they stand. A frame that would not fit
// `capacity` (terminator included) is dropped.
// Returns the payload length, or -1 when the bytes ran out first (all consumed).
int ScanReplyFrame(const char* bytes, int& pos, int& count, char* out, int capacity);

}  // namespace tkl
