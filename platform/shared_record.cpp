#include "platform/shared_record.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/paths.h"

namespace orvelix::platform {
namespace {

// A process that finds the file unfinished (its initialiser died half-way) lets go
// and tries again; this bounds that loop.
constexpr int kOpenAttempts = 1000;

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool holdsFinishedImage(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(sizeof(SharedImage))) return false;
  int32_t magic = 0;
  return pread(fd, &magic, sizeof magic, offsetof(SharedImage, trailer.magic)) ==
             static_cast<ssize_t>(sizeof magic) &&
         magic == kTrailerMagic;
}

// A record another user made (or linked elsewhere) would let that user set what every
// process of ours reads: the language, the owner's pid, a lock holder that never dies.
bool isOurOwnRecordFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && st.st_nlink == 1;
}

int flockRetry(int fd, int operation) {
  int rc;
  do {
    rc = flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

SharedImage initialSharedImage() {
  SharedImage image{};
  TklShared& r = image.record;
  r.logActive = 0;
  r.commUp = 0;
  r.subLinkCount = 0;
  r.busyFlag = 0;
  r.busyCount = 0;
  r.fwVersionCache = -1;
  r.mainPresent = 0;
  r.language = 9;
  r.ownerPid = -1;
  r.ownerPortHandle = -1;
  for (int i = 0; i < 4; ++i) {
    r.portUser[i] = 0;
    r.portPid[i] = -1;
    r.portHandle[i] = -1;
  }
  r.intSensorC1 = 0.0;
  r.intSensorC2 = 0.0;
  r.intSensorF = -1.0;
  r.extSensorC1 = 0.0;
  r.extSensorC2 = 0.0;
  r.extSensorF = -1.0;
  image.trailer.magic = kTrailerMagic;
  image.trailer.lockPid = 0;
  image.trailer.hubPid = 0;
  return image;
}

std::string SharedRecordMapping::defaultPath() {
  std::string dir = orvelixRuntimeDir();
  return dir.empty() ? std::string() : dir + "/tklshared";
}

// Who initialises, and why nobody sees a half-written image:
//  - Every user holds a shared flock for as long as it maps the file. Whoever gets
//    the lock exclusively (non-blocking) has no other user, so it writes the initial
//    image while still exclusive and only then converts to shared.
//  - Everyone else waits for the shared lock with a *blocking* call, which cannot be
//    granted while an initialiser holds the exclusive lock; so a second process that
//    starts together with the first waits until the image is complete.
//  - Linux converts exclusive to shared by unlocking and relocking. In that gap a
//    third process may win the exclusive lock and write the initial image again; that
//    is harmless because the first has not yet returned and so has changed nothing,
//    and its blocking relock waits until the third has finished.
//  - An initialiser killed half-way leaves a file without the trailer magic; a
//    process that meets such a file lets go of its lock and starts over, so one of
//    them eventually takes the exclusive lock and finishes the work.
std::unique_ptr<SharedRecordMapping> SharedRecordMapping::open(const std::string& path) {
  if (path.empty()) return nullptr;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  if (!isOurOwnRecordFile(fd)) {
    ::close(fd);
    return nullptr;
  }

  bool initialised = false;
  bool ready = false;
  for (int attempt = 0; attempt < kOpenAttempts && !ready; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      SharedImage image = initialSharedImage();
      if (fchmod(fd, 0600) != 0 || ftruncate(fd, sizeof image) != 0 ||
          !writeAll(fd, &image, sizeof image) || flockRetry(fd, LOCK_SH) != 0) {
        break;
      }
      initialised = true;
      ready = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EWOULDBLOCK) {
      if (flockRetry(fd, LOCK_SH) != 0) break;
      if (holdsFinishedImage(fd)) {
        ready = true;
      } else {
        flock(fd, LOCK_UN);
        sleepMs(1);
      }
    } else {
      break;
    }
  }
  if (!ready) {
    ::close(fd);
    return nullptr;
  }

  void* map = mmap(nullptr, sizeof(SharedImage), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    ::close(fd);  // closing drops the lock with it
    return nullptr;
  }
  return std::unique_ptr<SharedRecordMapping>(
      new SharedRecordMapping(fd, static_cast<SharedImage*>(map), initialised));
}

SharedRecordMapping::SharedRecordMapping(int fd, SharedImage* image, bool initialised)
    : fd_(fd), image_(image), initialisedByUs_(initialised) {}

SharedRecordMapping::~SharedRecordMapping() {
  munmap(image_, sizeof(SharedImage));
  ::close(fd_);
}

}  // namespace orvelix::platform
