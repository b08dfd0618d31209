// Opening the controller's port in the hub and lending it to the drivers.
#include <string>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/comnames.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/serial.h"
#include "tkl/discovery.h"
#include "tkl/export_guard.h"
#include "tkl/scope_exit.h"
#include "tkl/shared.h"
#include "tkl/state.h"
#include "tkl/tkl.h"

namespace tkl {
namespace {

namespace serial = orvelix::platform::serial;
using namespace orvelix::platform;

constexpr int kSettleMs = 100;  // the port settles after new line settings

int32_t Self() { return static_cast<int32_t>(getpid()); }

bool ValidPortIndex(int32_t index) { return index >= 0 && index < kPortSlots; }

// "COM7:" first, then the device-namespace form, as a port name may be mapped under either.
int OpenFirstPort(Registry& registry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (const std::string& form : {name + ":", "\\\\.\\" + name}) {
      std::optional<std::string> path = resolveComName(registry, form);
      if (!path) continue;
      int fd = serial::openPort(*path, true);
      if (fd >= 0) return fd;
    }
  }
  return kInvalidHandle;
}

bool ApplyLineSettings(int fd) {
  serial::LineSettings line;
  serial::getLineSettings(fd, line);  // other current settings stay
  line.baud = 115200;
  line.dataBits = 8;
  line.parity = 'N';
  line.stopBits = 1;
  bool ok = serial::setLineSettings(fd, line);
  sleepMs(kSettleMs);
  if (ok) return true;
  serial::clearError(fd);
  return serial::setLineSettings(fd, line);
}

int32_t Open() {
  ProcessState& p = Process();
  if (p.portHandle != kInvalidHandle) return -1;
  p.portIndex = kHubPortIndex;
  Registry registry;
  std::vector<std::string> names = FindControllerPorts(registry);
  if (names.empty()) return -2;
  int fd = OpenFirstPort(registry, names);
  if (fd == kInvalidHandle) return -3;
  ScopeExit closeOnFailure([fd] { serial::closePort(fd); });
  if (!ApplyLineSettings(fd)) return -4;
  if (!serial::setTimeouts(fd, serial::Timeouts{20, 4, 100, 2, 50})) return -5;
  serial::purge(fd, true, true);
  // A port that no driver could ever borrow is no link: the hub retries instead.
  auto server = std::make_unique<HandleServer>(fd);
  if (!server->ok()) return -6;

  closeOnFailure.release();
  p.portHandle = fd;
  p.rxCount = 0;  // bytes from an earlier link belong to nobody now
  p.handleServer = std::move(server);
  TklShared& s = Shared();
  storeWord(s.ownerPortHandle, fd);
  storeWord(s.ownerPid, Self());
  storeWord(s.portHandle[kHubPortIndex], fd);
  storeWord(s.portPid[kHubPortIndex], Self());
  storeWord(s.commUp, 1);
  return 0;
}

// A slot belongs to the process recorded on it: its pid is the claim, taken and given
// back with a compare-exchange, and only the holder of the claim writes the slot's
// other words. A slot with a user code but no pid was set by hand and stays taken;
// one whose process has died (a driver that crashed while linked) is free again.
bool SlotTaken(int32_t pid, int32_t user) {
  if (pid <= 0) return user != 0;
  return pid == Self() || pidAlive(pid);
}

int32_t SubOpen(int32_t index, int32_t user) {
  if (!ValidPortIndex(index)) return -1;
  ProcessState& p = Process();
  TklShared& s = Shared();
  p.portIndex = index;
  if (loadWord(s.commUp) == 0) return -4;
  const int32_t seenPid = loadWord(s.portPid[index]);
  const int32_t seenUser = loadWord(s.portUser[index]);
  if (SlotTaken(seenPid, seenUser)) return -1;

  int fd = kInvalidHandle;
  switch (requestDuplicate(loadWord(s.ownerPid), fd)) {
    case DuplicateStatus::Ok: break;
    case DuplicateStatus::OwnerUnreachable: return -2;
    case DuplicateStatus::DuplicationFailed: return -3;
  }
  // Drivers starting at once on one index, the same driver restarting twice among
  // them: the claim moves from the pid seen to ours for exactly one of them.
  if (!compareExchangeWord(s.portPid[index], seenPid, Self())) {
    serial::closePort(fd);
    return -1;
  }
  if (p.portHandle != kInvalidHandle) {  // linked twice: the old duplicate would leak
    ClosePortHandle();
    addWord(s.subLinkCount, -1);
  }
  if (seenPid > 0 && seenUser != 0) addWord(s.subLinkCount, -1);  // the dead driver never let go
  p.portHandle = fd;
  p.rxCount = 0;
  addWord(s.subLinkCount, 1);
  storeWord(s.portHandle[index], fd);
  storeWord(s.portUser[index], user);
  return 0;
}

int32_t SubClose() {
  ProcessState& p = Process();
  TklShared& s = Shared();
  if (p.portHandle != kInvalidHandle) {
    addWord(s.subLinkCount, -1);
    ClosePortHandle();
  }
  for (int index = 0; index < kHubPortIndex; ++index) {
    if (loadWord(s.portPid[index]) != Self()) continue;
    // The claim goes last: a newcomer may write the slot only once it is free.
    storeWord(s.portUser[index], 0);
    storeWord(s.portHandle[index], kInvalidHandle);
    storeWord(s.portPid[index], -1);
    break;
  }
  return 0;
}

}  // namespace
}  // namespace tkl

using orvelix::platform::loadWord;
using orvelix::platform::storeWord;
using tkl::Guarded;
using tkl::Shared;

extern "C" int32_t TKLOpen(void) { return Guarded(-3, [] { return tkl::Open(); }); }

extern "C" int32_t TKLClose(void) {
  return Guarded(0, [] {
    tkl::ClosePortHandle();
    storeWord(Shared().commUp, 0);
    storeWord(Shared().fwVersionCache, -1);
    return 0;
  });
}

extern "C" int32_t TKLCommIsUp(void) { return Guarded(0, [] { return loadWord(Shared().commUp); }); }

extern "C" int32_t TKLSubOpen(int32_t portIndex, int32_t userCode) {
  return Guarded(-3, [&] { return tkl::SubOpen(portIndex, userCode); });
}

extern "C" int32_t TKLSubClose(void) { return Guarded(0, [] { return tkl::SubClose(); }); }

extern "C" int32_t GetUserOfPort(int32_t portIndex) {
  return Guarded(0, [&] {
    return tkl::ValidPortIndex(portIndex) ? loadWord(Shared().portUser[portIndex]) : 0;
  });
}

extern "C" int32_t SetUserOfPort(int32_t portIndex, int32_t userCode) {
  return Guarded(0, [&] {
    if (tkl::ValidPortIndex(portIndex)) storeWord(Shared().portUser[portIndex], userCode);
    return 0;
  });
}

extern "C" int32_t TKLMainArrives(void) {
  return Guarded(0, [] {
    // The pid first: whoever sees the flag can then tell whether the hub still lives.
    storeWord(tkl::SharedState().trailer.hubPid, tkl::Self());
    storeWord(Shared().mainPresent, 1);
    return 0;
  });
}

extern "C" int32_t TKLMainExits(void) {
  return Guarded(0, [] {
    storeWord(Shared().mainPresent, 0);
    storeWord(tkl::SharedState().trailer.hubPid, 0);
    return 0;
  });
}

extern "C" int32_t TKLMainIsPresent(void) {
  return Guarded(0, [] {
    // A hub that crashed never cleared the flag; without this no hub could start again.
    int32_t present = loadWord(Shared().mainPresent);
    if (present == 0) return 0;
    int32_t hub = loadWord(tkl::SharedState().trailer.hubPid);
    return hub > 0 && !orvelix::platform::pidAlive(hub) ? 0 : present;
  });
}

extern "C" int32_t TKLSetLanguage(int32_t language) {
  return Guarded(0, [&] {
    storeWord(Shared().language, language);
    return 0;
  });
}

extern "C" int32_t TKLGetLanguage(void) { return Guarded(9, [] { return loadWord(Shared().language); }); }
