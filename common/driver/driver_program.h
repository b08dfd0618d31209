// The frame every driver program (focuser, filter wheel, pin-by-pin; MAIN and EXP)
// runs in: its start-up, serving its one client class on the session bus, the event
// loop, and the end.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     return RunDriverProgram({kProgId, StartDriver, FocuserClass});
//   }
//
// Start-up runs first and decides whether the program runs at all; a client whose
// creation started the program gets a start-up error raised by ReportError (the library
// missing) as its own error. Then the class is served and the loop runs until
// EndDriverProgram, which the driver calls at the end of its shutdown (its hand box
// closed by the user, or its last client object released).
#pragma once
#include <functional>
#include <string>

#include "runtime/clientobj/class_definition.h"

namespace orvelix::common {

struct DriverProgram {
  std::string progId;
  // The driver's start-up. True: the program runs. False: start-up ended after telling
  // the user why (the program ends). May throw ClientError (ReportError in a program
  // started by a client).
  std::function<bool()> start;
  std::function<clientobj::ClassDefinition()> classDefinition;
};

// Needs the QApplication. Returns the program's exit status.
int RunDriverProgram(const DriverProgram& program);

// Gives the class's name up (a new client starts a fresh program) and ends the event
// loop. Safe from a hook, a timer or a window's close; calls after the first do nothing.
void EndDriverProgram();

}  // namespace orvelix::common
