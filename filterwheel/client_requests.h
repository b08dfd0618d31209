// What a client's calls on a Carrowin object do. Slots are 0-based here and 1-based in
// the driver. Failures reach the client as ClientError.
#pragma once
#include <cstdint>
#include <string>

namespace orvelix::filterwheel {

inline constexpr std::uint32_t kErrSubscriptOutOfRange = 0x800A0009;
inline constexpr std::uint32_t kErrInvalidArgument = 0x800A0005;

bool GetConnected();
// True links (error 0x80040402 when that fails); false lets the link go, unless the
// program was started by hand or another client holds an object.
void LetConnected(bool connected);
// The slot of the last completed move, 0-based; -1 while unknown. Needs the link.
std::int16_t GetPosition();
// Starts the move to a slot and returns at once. Needs the link; a slot the wheel cannot
// reach (absent, untaught, beyond the five of an index-marked wheel) is a subscript
// error and moves nothing; after a slip the slip error.
void LetPosition(std::int16_t position);
std::string GetNames(std::int16_t index);
// Kept in memory and stored at the end; a name the settings store cannot keep is refused.
void LetNames(std::int16_t index, const std::string& name);
std::int32_t GetFocusOffsets(std::int16_t index);
void LetFocusOffsets(std::int16_t index, std::int32_t offset);
// Runs the calibration window; returns when it is closed.
void SetupDialog();

// A Carrowin object was created or released.
void ObjectCreated();
// True when it was the last object of a program started by a client: the program ends.
bool ObjectReleased();

}  // namespace orvelix::filterwheel
