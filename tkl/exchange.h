// Internal: the command framing and the locked exchange every device command uses.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tkl {

inline constexpr int kFrameSize = 128;   // ordinary command buffer and reply size

// Writes "!" + formatted text + "#" into buffer (bounded by size, always
// terminated) and lower-cases all of it. Returns buffer.
char* FormatCommand(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The transaction: lock, send, up to three reads, reply matching. With `rewrite`
// (firmware chunks) `command` is rewritten in place to the expected echo after
// each read. 0, -1, -1000 or the number of an error reply.
int32_t TklExchange(char* command, bool rewrite);

// This process's reply buffer (kFrameSize + 1 bytes).
char* ReplyBuffer();

// Optional sign and decimal digits up to the first other character; no digits 0;
// saturates at the int32 limits.
int32_t ParseInt(const char* text);

}  // namespace tkl
