// OuterWorldControl: the hub's only way to the controller and to the library's shared
// record. Windows call these; they never call the library themselves.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orvelix::hub {

// fwVersion = 0; false when another hub runs, else the hub is announced and true.
bool AnnounceHub();
void HubExits();
void ShareLanguage(std::int32_t code);
// The library's calibration parameters from the hub's six calibration values.
void ShareCalibration();

// TKLOpen; on success portOpen, and fwVersion and atBootloader from the controller's
// version. A version read that fails keeps the last version read. Returns TKLOpen's result.
std::int32_t OpenPort();
void ClosePort();  // when portOpen
// Closes the port when its echo goes unanswered.
void CheckLink();
// Closes the port when the link is down although this process still holds it (a
// failed transaction of another program took it down), so that it is reopened.
void ClosePortWhenLinkDown();

// The user code a driver registered for the port index; 0 when free.
std::int32_t PortUser(std::int32_t index);

// Stops the MAIN and EXP motors and switches off their outputs (MAIN pins 0..3, EXP
// pins 1..4); every command is sent whatever the others answered. False when the
// controller did not answer; an error reply from an output alone is no failure (a
// model may lack the pin).
bool StopEverything();

enum class Sensor { Internal, External };
// The sensor's raw reading (the library's running average). On failure a trace line
// names the library's result, the port is closed (the next tick reopens it) and
// there is no reading.
std::optional<std::int32_t> ReadSensor(Sensor sensor);

// Flash addresses of the controller's boot code and of the application firmware.
inline constexpr std::int32_t kBootCodeAddress = 0x100000;
inline constexpr std::int32_t kApplicationAddress = 0x110000;
// Restarts the controller from `address`; whether it did shows at the next open.
void BootFrom(std::int32_t address);
// Opens the image for sending from kApplicationAddress: its chunk count, or 0 or less
// when it cannot be read. The image stays open until the next one is opened.
std::int32_t OpenFirmwareImage(const std::string& path);
// 1 a chunk went out (call again), 0 the image is complete, anything else a failure.
std::int32_t SendFirmwareChunk();

// The per-user start-up list entry "Orvelix" that starts this program at login.
// `programPath` absolute; quoted when it holds blanks.
std::string StartupCommandLine(const std::string& programPath);
bool AddHubToStartup();  // false when the entry could not be written
void RemoveHubFromStartup();

}  // namespace orvelix::hub
