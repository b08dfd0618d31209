// Internal: the library's per-process state. One copy per process that loads the
// library; the library is called from one thread of a process at a time.
#pragma once
#include <memory>
#include <netinet/in.h>

#include "platform/handle_server.h"
#include "tkl/exchange.h"

namespace tkl {

inline constexpr int kInvalidHandle = -1;
inline constexpr int kHubPortIndex = 3;
inline constexpr int kPortSlots = 4;
inline constexpr int kSockTextSize = 16;  // 15 characters and a terminator

struct ProcessState {
  int portHandle = kInvalidHandle;  // the hub's own port, or a duplicate of it
  int portIndex = -1;
  // Serves duplicates of portHandle while this process is the port's owner.
  std::unique_ptr<orvelix::platform::HandleServer> handleServer;

  // Datagram transport.
  bool socketMode = false;
  int receiveSocket = -1;
  int sendSocket = -1;
  sockaddr_in destination{};
  char sockHost[kSockTextSize] = "";
  char sockRemotePort[kSockTextSize] = "";
  char sockLocalPort[kSockTextSize] = "";

  // Bytes read from the port and not yet examined: a reply that follows a complete
  // frame in the same read is kept for the next receive.
  char rxBuffer[kFrameSize + 1] = "";
  int rxCount = 0;
  int rxPos = 0;

  char replyBuffer[kFrameSize + 1] = "";
};

ProcessState& Process();

// Closes this process's port handle (and stops serving it when we are its owner).
void ClosePortHandle();

}  // namespace tkl
