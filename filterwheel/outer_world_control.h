// OuterWorldControl: the filter wheel driver's only way to the controller. The motor
// commands act only while the driver holds its sub-link on the port; a failed position
// read lets the link go, and the next tick links again.
#pragma once
#include <cstdint>

namespace orvelix::filterwheel {

// Starts the hub when none runs, takes the sub-link on the build's port and sends the
// motor configuration and the remembered position (every link rewrites the controller's
// position counter with Position). Returns TKLSubOpen's result, or after a good link
// that of StepperSetMovePow.
std::int32_t OpenOWC();
void CloseOWC();
// Reads the motor position; sees a goto arrive (and stores "Position" then).
void OwcPollPosition();

void OwcGoto(std::int32_t position);
// Stops the motor and redefines its current position without moving it. Throws
// ClientError 0x80040404 for -1.
void OwcSetPosition(std::int32_t position);
// Throws ClientError 0x80040404 for -1.
void OwcSetSpeed(std::int32_t speed);
void OwcStopAndRead();
// The index sensor's reading; 0 when unlinked or when the read fails.
std::int32_t OwcReadIndexSensor();

// The language the hub shares through the library.
std::int32_t LibraryLanguage();

}  // namespace orvelix::filterwheel
