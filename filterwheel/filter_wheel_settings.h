// The driver's settings: text values in the section named by the build's ProgID
// ("OrvelixFW.Carrowin", "OrvelixEXPFW.Carrowin"), read at start and written at the end
// of the program and whenever the calibration window closes.
#pragma once
#include <cstdint>

namespace orvelix::filterwheel {

// Rewrites "RegVer" when the program's version differs, then reads every setting into
// the state record. Unreadable or absurd values give the defaults, and an untaught slot
// stays untaught whatever was stored for it.
void ReadSettings();
// Writes the settings read at start (not "RegVer"), the slot tables from entry 0 through
// SlotTableEnd().
void SaveSettings();
// What a completed move leaves behind, so that a driver killed afterwards does not start
// again believing the wheel stands elsewhere: "Position", and with a slot move "CurrentSlot".
void SavePosition();
void SaveCurrentSlot();

// The last entry of the slot tables that is read and written: TotalSlots (one more
// entry than the slots), but never past the tables.
std::int32_t SlotTableEnd();

}  // namespace orvelix::filterwheel
