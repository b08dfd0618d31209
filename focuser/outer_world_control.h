// OuterWorldControl: the focuser driver's only way to the controller. Every command
// goes to the build's motor port through the port the hub opened and the driver
// borrows. Device failures never raise: they unlink, and the timer links again.
#pragma once
#include <cstdint>

namespace orvelix::focuser {

// Links (starting the hub when none runs): 0 when linked or already linked, else the
// code of TKLSubOpen. Once linked, the controller's counter takes currentPosition and
// the motor settings are sent.
std::int16_t OpenOWC();
void CloseOWC();
// The six motor settings; any refusal unlinks.
void SendStepperConfig();
// Starts a move to `target` (no clamping here). A go-to the controller refuses while
// the link stays up leaves the driver idle.
void FocuserGoto(std::int32_t target);
// Stops the motor and takes the position it stopped at as current and target.
void FocuserHalt();
// Redefines the controller's position counter without moving; while linked a negative
// position raises 0x80040404 ("Can't SetFocuserPosition below 0").
void SetFocuserPosition(std::int32_t position);
// The 250 ms poll: position and both temperatures. A move ends when the motor reaches
// its target, and also when it has stood still too long short of it.
void ReadFocuserState();
// Unlinks when the hub has gone: its port would otherwise live on in this driver's
// duplicate, which keeps a new hub from opening it.
void CloseWhenHubGone();
std::int16_t GetDriverLanguage();

}  // namespace orvelix::focuser
