// Inicio: the hub's start-up, its 250 ms supervision of the link, its shutdown and the
// configuration run.
#pragma once

namespace orvelix::hub {

enum class StartOutcome {
  Running,         // the window is up and the timer supervises the port
  LibraryMissing,  // reported to the user; nothing else was done
  AnotherHubRuns,  // ended silently, the other hub untouched
};

// Loads libtkl.so, announces the hub, shares the language and the sensor calibration,
// starts the utility programs chosen per port, loads the windows, opens the port and
// shows the hub window.
StartOutcome StartHub();
// Stops supervising, closes the port, stores the language and withdraws the hub.
// Runs once; the hub window's unload calls it.
void ShutDownHub();
// Every 250 ms: reopens the port while it is closed, probes it with an echo, and keeps
// the window's status, port users and version labels current.
void TimerTick();
// The configuration run: fills the dialog from the hub's state and settings (testing
// both sensors at once), shows it modally with the other windows hidden, and stores
// what OK gives; Cancel puts the calibration back as it was.
void RunConfiguration();

}  // namespace orvelix::hub
