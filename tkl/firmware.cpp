// Firmware transfer through the controller's boot code: the image goes out in
// 64-byte chunks into the boot code's 256-byte page buffer, and each full page (and
// the last partial one) is written to flash with its own command.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "tkl/chunk.h"
#include "tkl/commands.h"
#include "tkl/exchange.h"
#include "tkl/tkl.h"

namespace {

constexpr uint32_t kPageSize = 256;
// "!orvelix stofb 192 " + 132 letters + "#" and the terminator need 153 bytes.
constexpr std::size_t kChunkFrameSize = 160;
constexpr std::size_t kBootFrameSize = 32;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// This process's transfer: the open image and the flash address of its next byte.
struct Transfer {
  std::unique_ptr<std::FILE, FileCloser> file;
  uint32_t address = 0;
};
Transfer gTransfer;

int32_t asInt(uint32_t value) { return static_cast<int32_t>(value); }

// A refused command must never read as "call again" (1) or "done" (0), or the image
// would shift or end up reported as written.
int32_t asFailure(int32_t result) { return result < 0 ? result : -1; }

bool accepted(int32_t result) { return result == 0 && !tkl::ReplyCarriesError(); }

// !orvelix writefb <page address>#  ->  !orvelix writefb <page address>:<anything>#
int32_t writePage(uint32_t pageAddress) {
  char frame[tkl::kFrameSize];
  const int32_t result =
      tkl::RunPlain(tkl::FormatCommand(frame, sizeof frame, "orvelix writefb %i", asInt(pageAddress)));
  return accepted(result) ? 0 : asFailure(result);
}

// !orvelix stofb <page offset> <letters>#  ->  !orvelix stofb <page offset> 0:<anything>#
// (the boot code echoes the frame with "0" in place of the letters). A refused chunk
// is sent once more, freshly framed, since the exchange rewrites the frame in place.
int32_t sendChunk(uint32_t pageOffset, std::span<const uint8_t> bytes) {
  char letters[tkl::kChunkLetters + 1];
  tkl::EncodeChunk(bytes, letters);
  int32_t result = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    char frame[kChunkFrameSize];
    tkl::FormatCommand(frame, sizeof frame, "orvelix stofb %i %s", asInt(pageOffset), letters);
    result = tkl::TklExchange(frame, true);
    if (accepted(result)) return 0;
  }
  return asFailure(result);
}

// Only a regular file is an image. The open never waits (a FIFO without a writer
// would hold the hub for good), and a device such as /dev/zero, which has no end,
// would be sent for ever.
std::FILE* openImage(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  std::FILE* file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

int32_t TKLOpenFWFile(const char* path, int32_t flashAddress) {
  // A new image replaces the previous one, which is closed rather than leaked.
  gTransfer.file.reset();
  if (path == nullptr) return -1;
  std::unique_ptr<std::FILE, FileCloser> file(openImage(path));
  if (!file) return -1;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return -1;
  gTransfer.file = std::move(file);
  gTransfer.address = static_cast<uint32_t>(flashAddress);
  const long chunks = (size - 1) / static_cast<long>(tkl::kChunkBytes) + 1;
  return chunks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(chunks);
}

int32_t TKLSendFWFileChunk(void) {
  std::FILE* file = gTransfer.file.get();
  if (file == nullptr) return -1;
  uint32_t& address = gTransfer.address;

  if (std::feof(file)) {
    if (address % kPageSize == 0) return 0;
    return writePage(address & ~(kPageSize - 1));
  }

  uint8_t bytes[tkl::kChunkBytes];
  const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
  // A read error would otherwise look like an empty read, forever.
  if (std::ferror(file)) return -1;
  if (count == 0) return 1;  // the next call sees the end of the file

  const int32_t sent = sendChunk(address % kPageSize, std::span(bytes, count));
  if (sent != 0) return sent;
  address += static_cast<uint32_t>(count);
  if (address % kPageSize == 0 && writePage((address - 1) & ~(kPageSize - 1)) != 0) return -1;
  return 1;
}

int32_t TKLCloseFWFile(void) {
  if (!gTransfer.file) return -1;
  gTransfer.file.reset();
  return 0;
}

// !orvelix bootfrom <address>#  ->  !orvelix bootfrom <address>:<anything>#, then the
// controller restarts at that address and its port goes away for a moment.
int32_t TKLBootFrom(int32_t flashAddress) {
  char frame[kBootFrameSize];
  return tkl::RunPlain(tkl::FormatCommand(frame, sizeof frame, "orvelix bootfrom %i", flashAddress));
}
