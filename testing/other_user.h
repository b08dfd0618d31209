// Another local user of the machine, for tests of what a hostile neighbour can do to
// our per-user state: a forked child of the (root) test process that drops to an
// unprivileged uid and gid before it runs a task. Also a folder like /tmp that every
// user may write into, where that neighbour plants things.
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>

namespace orvelix::testing {

class OtherUser {
 public:
  static constexpr uid_t kUid = 65534;  // "nobody"
  static constexpr gid_t kGid = 65534;

  // Only root can become another user; tests skip themselves otherwise.
  static bool available();

  // Runs `task` as the other user and waits for it; true when it returned true.
  static bool run(const std::function<bool()>& task);

  // Runs `task` as the other user and keeps that process alive afterwards (holding
  // whatever the task opened or locked) until this object goes. Check ok().
  explicit OtherUser(const std::function<bool()>& task);
  ~OtherUser();  // SIGKILL and reap
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

// A fresh folder under the system's temporary folder with the mode of /tmp (1777),
// removed with everything in it on destruction.
class SharedFolder {
 public:
  SharedFolder();
  ~SharedFolder();
  SharedFolder(const SharedFolder&) = delete;
  SharedFolder& operator=(const SharedFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace orvelix::testing
