/*
 * Writes a whole file into a mkostemp temporary in the target's folder, fsyncs it, and then
 * publishes it under the target name by rename or link.
 */
#include "platform/private_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace orvelix::platform {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool putPrivateFile(const std::string& path, std::string_view content, bool replace) {
  const auto slash = path.rfind('/');
  // A path without a slash puts the temporary file in the current folder.
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  std::string temp = folder + "/.orvelix-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);  // 0600, a name nobody could plant
  if (fd < 0) return false;
  bool ok = writeAll(fd, content) && fsync(fd) == 0;
  // errno is saved before close can overwrite it, so the caller sees the cause of the first
  // failure.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // link() refuses an existing name, so a file that appeared meanwhile is kept.
  if (ok && (replace ? ::rename(temp.c_str(), path.c_str()) : ::link(temp.c_str(), path.c_str())) != 0) {
    ok = false;
    err = errno;
  }
  // After a link both names refer to the file, so the temporary name is dropped. After a
  // successful rename that name no longer exists.
  if (!ok || !replace) ::unlink(temp.c_str());
  errno = ok ? 0 : err;
  return ok;
}

}  // namespace orvelix::platform
