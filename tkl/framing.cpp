#include "tkl/framing.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "tkl/exchange.h"

namespace tkl {

char* FormatCommand(char* buffer, std::size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return buffer;
  buffer[0] = '\0';
  if (size < 3 || format == nullptr) return buffer;  // not even room for "!#"
  buffer[0] = '!';
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer + 1, size - 2, format, args);
  va_end(args);
  std::size_t text = written < 0 ? 0 : static_cast<std::size_t>(written);
  if (text > size - 3) text = size - 3;  // an over-long command is cut, never overflows
  buffer[1 + text] = '#';
  buffer[2 + text] = '\0';
  // ASCII only: 8-bit characters of a text argument pass unchanged.
  for (char* c = buffer; *c != '\0'; ++c) {
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
  }
  return buffer;
}

int32_t ParseInt(const char* text) {
  if (text == nullptr) return 0;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulate toward the sign so INT32_MIN itself is representable; long digit
  // strings from the device saturate instead of overflowing.
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) return static_cast<int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

int ScanReplyFrame(const char* bytes, int& pos, int& count, char* out, int capacity) {
  bool inFrame = false;
  int payload = 0;
  int length = 0;
  while (count > 0) {
    char c = bytes[pos++];
    --count;
    if (c == '\0') {
      continue;  // line noise: the text protocol has no NUL, and one would cut the reply short
    } else if (c == '!') {
      length = 0;
      out[length++] = '!';
      inFrame = true;
      payload = 0;
    } else if (c == '#') {
      if (inFrame && payload > 0) {
        out[length++] = '#';
        out[length] = '\0';
        return payload;
      }
      inFrame = false;
    } else if (inFrame) {
      if (length + 3 > capacity) {  // this byte, the "#" and the terminator must fit
        inFrame = false;
        continue;
      }
      out[length++] = c;
      ++payload;
    }
  }
  out[length] = '\0';  // a partial frame stays readable text, never unterminated bytes
  return -1;
}

}  // namespace tkl
