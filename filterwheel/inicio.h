// Inicio: the filter wheel driver's start-up, the work of each hand-box timer tick, the
// calibration run and the end of the program.
#pragma once

namespace orvelix::filterwheel {

// Loads libtkl.so, registers the build in the ASCOM profile store, reads the settings,
// loads and shows the hand box, links, starts the timer and sets the operating mode.
// False when the program cannot run (the user or the client was told why). Throws
// ClientError for the missing library in a program started by a client.
bool StartDriver();
// Relinks while unlinked, polls the position, refreshes the windows and advances the
// slot move.
void TimerTick();
// Shows the calibration window modally and returns when it is closed; then stores the
// settings, counts the slots taught and sends the wheel to slot 1.
void RunCalibration();
// Stops a goto under way, lets the port go, stops the timer and writes the settings.
// Runs once; the hand box's unload calls it.
void ShutDown();

}  // namespace orvelix::filterwheel
