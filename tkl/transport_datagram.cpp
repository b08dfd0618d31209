/*
 * Implements the datagram transport. TKLSockSetParams stores the host and both ports as text in
 * the process state. TKLSockOpen turns them into a send socket aimed at the remote address and a
 * receive socket bound to the local port, then sets socketMode and the shared commUp word. While
 * socketMode is set, TklSend and TklReceive route through DatagramSend and DatagramReceive.
 * TKLSockClose undoes the open. Parameters must be set before the open, and the open must succeed
 * before any send or receive.
 */
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock.h"
#include "tkl/export_guard.h"
#include "tkl/shared.h"
#include "tkl/state.h"
#include "tkl/tkl.h"
#include "tkl/transport.h"

namespace tkl {
namespace {

using orvelix::platform::storeWord;

constexpr int kReceiveWaitMs = 5010;  // 5 s and 10 000 us

// True only when the text ends within kSockTextSize bytes, which leaves room for its terminator in
// a field of that size; a null pointer counts as not fitting.
bool FitsSockField(const char* text) {
  return text != nullptr && strnlen(text, kSockTextSize) < static_cast<std::size_t>(kSockTextSize);
}

// A UDP socket for host:port as the resolver gives it (IPv4, datagram, passive).
int OpenUdpSocket(const char* host, const char* port) {
  // Only the first address the resolver returns is used. The result is the new descriptor, or -1
  // when resolving or socket() fails; the socket is neither bound nor connected here.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, port, &hints, &found) != 0 || found == nullptr) return -1;
  int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  freeaddrinfo(found);
  return fd;
}

// Decimal port text; false for anything else or out of range.
bool ParsePort(const char* text, uint16_t& port) {
  if (*text == '\0') return false;
  unsigned long value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    // Checked after every digit, so the value never grows past 655359 and cannot overflow. For
    // example, "65536" fails on its last digit, while "0080" gives 80.
    if (value > 65535) return false;
  }
  port = static_cast<uint16_t>(value);
  return true;
}

void CloseSockets() {
  ProcessState& p = Process();
  if (p.receiveSocket >= 0) close(p.receiveSocket);
  if (p.sendSocket >= 0) close(p.sendSocket);
  p.receiveSocket = -1;
  p.sendSocket = -1;
}

int OpenSockets() {
  ProcessState& p = Process();
  CloseSockets();  // a second open replaces the first instead of leaking it
  p.receiveSocket = OpenUdpSocket("127.0.0.1", p.sockLocalPort);
  p.sendSocket = OpenUdpSocket(p.sockHost, p.sockRemotePort);
  uint16_t localPort = 0;
  uint16_t remotePort = 0;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  // The remote host must be dotted IPv4 text for inet_pton, even though OpenUdpSocket resolved it
  // by name, and both ports must pass ParsePort. Any failure closes both sockets and leaves
  // socketMode and commUp untouched.
  bool ok = p.receiveSocket >= 0 && p.sendSocket >= 0 && ParsePort(p.sockLocalPort, localPort) &&
            ParsePort(p.sockRemotePort, remotePort) &&
            inet_pton(AF_INET, p.sockHost, &destination.sin_addr) == 1;
  if (ok) {
    local.sin_port = htons(localPort);
    destination.sin_port = htons(remotePort);
    ok = bind(p.receiveSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  if (!ok) {
    CloseSockets();
    return -1;
  }
  // Only a fully opened pair is published: the destination is kept for every DatagramSend,
  // socketMode switches TklSend and TklReceive over, and commUp in the shared record becomes 1.
  p.destination = destination;
  p.socketMode = true;
  storeWord(Shared().commUp, 1);
  return 0;
}

}  // namespace

int DatagramSend(const char* text, int length) {
  ProcessState& p = Process();
  orvelix::platform::sleepMs(1);
  ssize_t sent = sendto(p.sendSocket, text, static_cast<std::size_t>(length), 0,
                        reinterpret_cast<const sockaddr*>(&p.destination), sizeof p.destination);
  // Succeeds only when the whole frame went out in one datagram; a partial or failed sendto gives
  // -1.
  return sent == length ? 0 : -1;
}

int DatagramReceive(char* out, int size) {
  if (size <= 0) return -1;
  ProcessState& p = Process();
  orvelix::platform::sleepMs(1);
  // Cleared first, so a timeout or an error leaves out as an empty string.
  out[0] = '\0';
  pollfd ready{p.receiveSocket, POLLIN, 0};
  // Waits at most kReceiveWaitMs. A timeout returns 0 (nothing arrived), which is distinct from -1
  // for a failed poll.
  int r = poll(&ready, 1, kReceiveWaitMs);
  if (r == 0) return 0;
  if (r < 0) return -1;
  // At most size bytes are taken; for UDP the rest of a longer datagram is discarded. The
  // terminator at out[n] needs the extra byte that TklReceive's callers provide.
  ssize_t n = recv(p.receiveSocket, out, static_cast<std::size_t>(size), 0);
  if (n < 0) return -1;
  out[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace tkl

using tkl::Guarded;

extern "C" int32_t TKLSockSetParams(const char* host, const char* remotePort, const char* localPort) {
  return Guarded(-1, [&] {
    // All three are checked before any is copied, so a rejected call keeps the earlier parameters;
    // these checks are what keep strcpy within the fields.
    if (!tkl::FitsSockField(host) || !tkl::FitsSockField(remotePort) ||
        !tkl::FitsSockField(localPort))
      return -1;
    tkl::ProcessState& p = tkl::Process();
    std::strcpy(p.sockHost, host);
    std::strcpy(p.sockRemotePort, remotePort);
    std::strcpy(p.sockLocalPort, localPort);
    return 0;
  });
}

extern "C" int32_t TKLSockOpen(void) {
  return Guarded(-1, [] { return tkl::OpenSockets(); });
}

extern "C" int32_t TKLSockClose(void) {
  return Guarded(-1, [] {
    tkl::ProcessState& p = tkl::Process();
    // Returns -1 when the datagram transport is not open, so a second close reports an error.
    // Otherwise TklSend and TklReceive return to the serial port and commUp drops to 0.
    if (!p.socketMode) return -1;
    tkl::CloseSockets();
    p.socketMode = false;
    orvelix::platform::storeWord(tkl::Shared().commUp, 0);
    return 0;
  });
}
