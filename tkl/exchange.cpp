#include "tkl/exchange.h"

#include <cstring>

#include "tkl/export_guard.h"
#include "tkl/shared.h"
#include "tkl/state.h"
#include "tkl/tkl.h"
#include "tkl/transaction_lock.h"
#include "tkl/transport.h"

namespace tkl {
namespace {

using orvelix::platform::loadWord;
using orvelix::platform::storeWord;

constexpr int kAttempts = 3;
constexpr int kRewriteFrom = 9;  // after "!orvelix "

// Firmware chunks are echoed with "0" in place of their data: cut the command after
// the second space that follows the verb and append "0#". Only when that is no longer
// than the command, so the caller's buffer is never outgrown.
void RewriteToExpectedEcho(char* cmd, int& len) {
  if (len <= kRewriteFrom) return;
  char* first = std::strchr(cmd + kRewriteFrom, ' ');
  if (first == nullptr) return;
  char* second = std::strchr(first + 1, ' ');
  if (second == nullptr) return;
  int cut = static_cast<int>(second - cmd) + 1;
  if (cut + 2 > len) return;
  cmd[cut] = '0';
  cmd[cut + 1] = '#';
  cmd[cut + 2] = '\0';
  len = cut + 2;
}

// The number n in "error" + one separator + n; 0 when the text ends before it.
int32_t ErrorNumber(const char* error) {
  return error[5] == '\0' ? 0 : ParseInt(error + 6);
}

// 1 when the reply echoes cmd; the result is stored in `result`.
bool MatchEcho(const char* reply, const char* cmd, int len, int32_t& result) {
  if (len < 1 || std::strncmp(reply, cmd, static_cast<std::size_t>(len - 1)) != 0) return false;
  if (reply[len - 1] == ':' && reply[len] != '\0') {
    result = std::strncmp(reply + len, "error", 5) == 0 ? ErrorNumber(reply + len) : 0;
  } else {
    result = -1000;
  }
  return true;
}

}  // namespace

char* ReplyBuffer() { return Process().replyBuffer; }

int32_t TklExchange(char* cmd, bool rewrite) {
  ProcessState& p = Process();
  orvelix::platform::TklShared& shared = Shared();
  TransactionLock lock;
  if (loadWord(shared.commUp) == 0) {
    // The link went down in some process: drop our handle so that a driver must
    // sub-link again once the hub has reopened the port.
    if (p.portHandle != kInvalidHandle) ClosePortHandle();
    return -1;
  }
  int len = static_cast<int>(std::strlen(cmd));
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Only the first attempt sends; when that fails, the attempts left only read.
    if (attempt == 0 && TklSend(cmd, len) != 0) continue;
    p.replyBuffer[0] = '\0';
    TklReceive(p.replyBuffer, kFrameSize);
    if (rewrite) RewriteToExpectedEcho(cmd, len);
    int32_t result = 0;
    if (MatchEcho(p.replyBuffer, cmd, len, result)) return result;
    if (const char* error = std::strstr(p.replyBuffer, ":error")) {
      int32_t n = ErrorNumber(error + 1);
      return n < 0 ? n : -1;
    }
  }
  if (!p.socketMode) storeWord(shared.commUp, 0);
  return -1;
}

}  // namespace tkl

using tkl::Guarded;

extern "C" char* GetTKLRetStr(void) { return tkl::ReplyBuffer(); }

extern "C" int32_t GetTKLRetVal(int32_t* value) {
  if (value == nullptr) return -1;
  const char* colon = std::strchr(tkl::ReplyBuffer(), ':');
  if (colon == nullptr) return -1;
  *value = tkl::ParseInt(colon + 1);
  return 0;
}

extern "C" int32_t RxTkl(char* buffer, int32_t size) {
  // The caller's size counts the terminator: at most size - 1 characters are read.
  if (buffer == nullptr || size < 2 || size > tkl::kFrameSize + 1) return -1;
  return Guarded(-1, [&] { return tkl::TklReceive(buffer, size - 1); });
}

extern "C" char* SendTklConsoleString(const char* frame) {
  constexpr std::size_t kMinFrame = 2;  // "!" and "#"
  if (frame == nullptr) return nullptr;
  std::size_t length = strnlen(frame, tkl::kFrameSize);
  if (length < kMinFrame || length >= static_cast<std::size_t>(tkl::kFrameSize)) return nullptr;
  return Guarded<char*>(nullptr, [&]() -> char* {
    char command[tkl::kFrameSize];
    std::memcpy(command, frame, length + 1);
    return tkl::TklExchange(command, false) == 0 ? tkl::ReplyBuffer() : nullptr;
  });
}
