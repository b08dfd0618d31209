// Inicio: the focuser driver's start-up and shutdown, its 250 ms tick, and the routines
// that bring the controller and the hand box in line with the settings.
#pragma once
#include <functional>

namespace orvelix::focuser {

// The program's start-up, run by the drivers' frame before it serves the class: loads
// libtkl.so, registers with the ASCOM profile store, links, loads the stored profile and
// shows the hand box (minimized when a client started the program). False when the
// program must end (the user was told why); throws ClientError for the client whose
// creation started a program that cannot run.
bool StartDriver();
// The hand box's unload: halts a move, unloads the other windows (the profile window
// saves the profiles), unlinks, saves the position and the window's place, and ends
// the program. Runs once.
void ShutdownDriver();

// Every 250 ms: follows the hub's language, links while unlinked (starting the hub when
// none runs), polls position and temperatures, shows them, and runs a compensation
// step while compensation is on.
void TimerTick();

// Keeps the position within the limits and gives it to the controller (halting a move
// first, so the counter and the mechanics stay aligned), shows the sensor, temperature,
// position and profile, and sends the motor settings.
void ApplyPositionAndDisplay();

// The setup dialog, modal, with the hand box hidden and the timer stopped; OK applies
// and saves the settings. A client's SetupDialog answers when it closes.
void RunSetupDialog();
// The profile window, modal, with the hand box hidden; then ApplyPositionAndDisplay.
void RunProfileWindow();

// Runs a driver routine for the timer or a window, where no client waits for its
// error: an error it raises is shown to the user (without waiting) instead.
void WithoutClient(const std::function<void()>& routine);

// The temperature of the sensor in use.
double TemperatureInUse();

}  // namespace orvelix::focuser
