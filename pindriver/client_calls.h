// What the members of the client class Tapperly do. Pins are numbered 1..4 here, as
// clients number them. Failures reach the client as ClientError:
//   0x80040402 "Not connected!" from "Orvelix Tapperly"  a pin member while unlinked
//   0x80040402 "Not connected!" from "OrvelixTapperlyg"  Link = true when linking fails
//   0x800A0009 "Subscript out of range"                  a pin outside 1..4 (nothing changes)
#pragma once
#include <cstdint>

namespace orvelix::pindriver {

inline constexpr std::uint32_t kErrSubscriptOutOfRange = 0x800A0009;

// True while the pin is switched on.
bool GetPinOn(std::int16_t pin);
// Selects the pin's ON (true) or OFF option; the output follows at the next tick.
void LetPinOn(std::int16_t pin, bool on);

bool GetLink();
// true: links when unlinked. false: lets the port go, unless the program was started
// by hand or another client holds an object too (the next tick links again).
void LetLink(bool link);

// A program started by a client ends with the release of its last object.
void ObjectCreated();
void ObjectReleased();

}  // namespace orvelix::pindriver
