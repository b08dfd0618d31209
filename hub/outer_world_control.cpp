/*
 * Wraps each library call the hub needs in one function and keeps the hub's record of the port in
 * step with those calls. OpenPort sets portOpen, fwVersion and atBootloader. ClosePort clears
 * portOpen before it closes the library, and CheckLink, ClosePortWhenLinkDown and a failed
 * ReadSensor all end in ClosePort, leaving a later open to reconnect. AnnounceHub zeroes fwVersion
 * first, so a later OpenPort whose version read fails leaves 0 there. A firmware upload opens the
 * image with OpenFirmwareImage, then calls SendFirmwareChunk until it gives 0 or a failure.
 */
#include "hub/outer_world_control.h"

#include "common/tkl_binding.h"
#include "hub/firmware_version.h"
#include "hub/hub_state.h"
#include "platform/process.h"

namespace orvelix::hub {

using orvelix::common::tklApi;

namespace {
// The result WriteDigital gives when the controller did not answer; StopEverything counts any
// other result, error replies included, as answered.
constexpr std::int32_t kNoAnswer = -1;
constexpr char kStartupName[] = "Orvelix";
}

bool AnnounceHub() {
  hub().fwVersion = 0;
  // A nonzero answer means another hub is present, so this one is not announced.
  if (tklApi().TKLMainIsPresent() != 0) return false;
  tklApi().TKLMainArrives();
  return true;
}

void HubExits() { tklApi().TKLMainExits(); }

void ShareLanguage(std::int32_t code) { tklApi().TKLSetLanguage(code); }

void ShareCalibration() {
  const HubState& h = hub();
  tklApi().SetIntTempSensorParams(h.intC1, h.intC2, h.intF);
  tklApi().SetExtTempSensorParams(h.extC1, h.extC2, h.extF);
}

std::int32_t OpenPort() {
  HubState& h = hub();
  const std::int32_t rc = tklApi().TKLOpen();
  // Cleared before the result is known, so a failed open never keeps atBootloader from an earlier
  // connection.
  h.atBootloader = false;
  if (rc == 0) {
    h.portOpen = true;
    const std::int32_t version = tklApi().SysGetFWVersion();
    // A negative version is a failed read; fwVersion then keeps its previous value, which is 0
    // right after AnnounceHub.
    if (version >= 0) h.fwVersion = version;
    h.atBootloader = AtBootloaderVersion(h.fwVersion);
  }
  return rc;
}

void ClosePort() {
  HubState& h = hub();
  // Returning when already closed makes repeated calls harmless: TKLClose goes out only while
  // portOpen is set.
  if (!h.portOpen) return;
  h.portOpen = false;
  tklApi().TKLClose();
}

void CheckLink() {
  // Any nonzero echo result counts as a lost link.
  if (tklApi().SysEcho() != 0) ClosePort();
}

void ClosePortWhenLinkDown() {
  if (hub().portOpen && tklApi().TKLCommIsUp() == 0) ClosePort();
}

std::int32_t PortUser(std::int32_t index) { return tklApi().GetUserOfPort(index); }

bool StopEverything() {
  const auto& tkl = tklApi();
  bool answered = tkl.StepperStop(kMainPort) == 0;
  // The EXP stop is called before the && test, so it goes out even when the MAIN stop failed.
  answered = tkl.StepperStop(kExpPort) == 0 && answered;
  for (std::int32_t i = 0; i < 4; ++i) {
    if (tkl.WriteDigital(kMainPort, i, 0) == kNoAnswer) answered = false;
    // EXP pins are one higher than MAIN's: i = 0..3 gives pins 1..4.
    if (tkl.WriteDigital(kExpPort, i + 1, 0) == kNoAnswer) answered = false;
  }
  return answered;
}

std::optional<std::int32_t> ReadSensor(Sensor sensor) {
  const bool internal = sensor == Sensor::Internal;
  std::int32_t raw = 0;
  const std::int32_t rc = internal ? tklApi().ReadIntTempSensor(&raw) : tklApi().ReadExtTempSensor(&raw);
  if (rc == 0) return raw;
  const std::string trace = std::string("ASCOM: ") + (internal ? "ReadIntTempSensor" : "ReadExtTempSensor") +
                            " retorno " + std::to_string(rc);
  tklApi().traza(trace.c_str());
  ClosePort();
  return std::nullopt;
}

void BootFrom(std::int32_t address) { tklApi().TKLBootFrom(address); }

std::int32_t OpenFirmwareImage(const std::string& path) {
  return tklApi().TKLOpenFWFile(path.c_str(), kApplicationAddress);
}

std::int32_t SendFirmwareChunk() { return tklApi().TKLSendFWFileChunk(); }

std::string StartupCommandLine(const std::string& programPath) {
  // Example: /opt/orvelix/orvelix holds no blank or tab and is returned as it is; a path with a
  // space comes back inside double quotes, with nothing inside escaped.
  if (programPath.find_first_of(" \t") == std::string::npos) return programPath;
  return '"' + programPath + '"';
}

bool AddHubToStartup() {
  const std::string command = StartupCommandLine(orvelix::platform::ownExecutablePath());
  return tklApi().AddToStartup(kStartupName, command.c_str()) == 0;
}

// The library answers -1 also when the hub was not listed: nothing to tell.
void RemoveHubFromStartup() { tklApi().RemoveFromStartup(kStartupName); }

}  // namespace orvelix::hub
