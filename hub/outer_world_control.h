// OuterWorldControl: the hub's only way to the controller and to the library's shared
// record. Windows call these; they never call the library themselves.
#pragma once
#include <cstdint>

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

}  // namespace orvelix::hub
