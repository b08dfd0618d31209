// A driver program of the tests' own on the common frame: start-up as the drivers do it
// (FRAME_START = "run", "end" after telling the user, or "fail" as a missing library),
// one class with one member, and the client count that ends a program started by a
// client with its last object.
#include <QApplication>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/driver/client_count.h"
#include "common/driver/driver_program.h"
#include "common/errores.h"
#include "common/program.h"
#include "common/prompt.h"

using namespace orvelix::common;

namespace {

constexpr const char* kProgId = "OrvelixFrame.Frame";
ClientCount clients;

bool StartDriver() {
  SetProgramProfile({"Orvelix", "OrvelixFrame", kFocuserErrorReport});
  const std::string how = std::getenv("FRAME_START") ? std::getenv("FRAME_START") : "run";
  if (how == "fail") {
    ReportError(kErrComponentMissing, "Component or DLL missing", "Failed to load libtkl.so");
    return false;
  }
  if (how == "end") {
    askPrompt({"Attention!", "You need to install the ASCOM platform for this software to run",
               PromptIcon::Critical});
    return false;
  }
  return true;
}

orvelix::clientobj::ClassDefinition FrameClass() {
  orvelix::clientobj::ClassDefinition frame(kProgId, "Frame");
  frame.get<std::int32_t>("Clients", [] { return static_cast<std::int32_t>(clients.count()); })
      .get<std::int32_t>("ProcessId", [] { return static_cast<std::int32_t>(getpid()); })
      .onCreate([] { clients.objectCreated(); })
      .onRelease([] {
        if (clients.objectReleased()) EndDriverProgram();
      });
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return RunDriverProgram({kProgId, StartDriver, FrameClass});
}
