// Internal: how the device commands run a frame through the exchange and read
// the value of its reply.
#pragma once
#include <cstdint>

namespace tkl {

// Runs a framed command without rewriting and returns the exchange's result.
int32_t RunPlain(char* frame);

// Runs a framed command whose reply carries a number. 0 with the number stored in
// *out; -1 (and *out untouched) unless the exchange gave 0 and the reply holds a
// value that is not an error report.
int32_t RunWithOutput(char* frame, int32_t* out);

// True when this process's last reply reports an error (":error"), which the
// exchange lets through as success when no number follows it.
bool ReplyCarriesError();

}  // namespace tkl
