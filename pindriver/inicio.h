// Inicio: the pin-by-pin driver's start-up, its 2000 ms tick, the setup run and its end.
#pragma once
#include <cstdint>

#include "pindriver/port_setting.h"

namespace orvelix::pindriver {

enum class StartOutcome {
  Running,         // the hand box is up and the timer runs
  LibraryMissing,  // reported to the user; nothing else was done
};

// Loads libtkl.so, the settings and the hand box, links once (starting the hub when
// none runs), shows the hand box and starts the timer.
StartOutcome StartPinDriver(const PortSetting& port);
// The end procedure: timer off, the port let go, the settings written, the library
// released. Runs once; the hand box's unload calls it.
void EndPinDriver();
// Closes the hand box, which ends the program.
void UnloadHandBox();

// Every 2000 ms: links when unlinked, reads the temperatures, decides and switches
// the pins, and follows the hub's language.
void TimerTick();

// The setup dialog, modally, with the timer stopped; its OK takes effect at once and
// is written to the settings.
void RunSetup();

// A pin's option chosen in the hand box or by a client; the pin follows at the next tick.
void SetOperatingMode(int pin, std::int16_t mode);

}  // namespace orvelix::pindriver
