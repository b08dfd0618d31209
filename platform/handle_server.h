// Duplicating the owner's open port into other processes of the same user.
//
// The owner serves duplicates of one descriptor over a Unix socket in the runtime
// folder ($XDG_RUNTIME_DIR/orvelix/port-<pid>.sock, reachable however long that
// folder's path), with SCM_RIGHTS; the peer's uid must equal ours. The serving
// thread runs only while the server object lives.
// A duplicate shares the owner's open file (settings, queues) and is closed
// independently; the owner's time-outs travel with it.
#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "serial.h"

namespace orvelix::platform {

std::string handleSocketPath(pid_t ownerPid);

class HandleServer {
 public:
  // Starts serving `fd` (not owned) at handleSocketPath(getpid()). Check ok().
  explicit HandleServer(int fd);
  ~HandleServer();  // stops the thread and removes the socket file
  HandleServer(const HandleServer&) = delete;
  HandleServer& operator=(const HandleServer&) = delete;
  bool ok() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class DuplicateStatus { Ok, OwnerUnreachable, DuplicationFailed };

// Asks the owner process for a duplicate. On Ok, `fd` is a new descriptor of this
// process whose time-outs have been set to the owner's.
DuplicateStatus requestDuplicate(pid_t ownerPid, int& fd);

}  // namespace orvelix::platform
