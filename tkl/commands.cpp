// The controller's command set: one export per operation. Each comment shows the
// request frame and the reply frame the controller answers with.
#include "tkl/commands.h"

#include <cstring>

#include "tkl/exchange.h"
#include "tkl/tkl.h"

namespace tkl {

int32_t RunPlain(char* frame) { return TklExchange(frame, false); }

int32_t RunWithOutput(char* frame, int32_t* out) {
  if (RunPlain(frame) != 0 || ReplyCarriesError()) return -1;
  int32_t value = 0;
  const int32_t result = GetTKLRetVal(&value);
  if (result == 0 && out != nullptr) *out = value;
  return result;
}

bool ReplyCarriesError() { return std::strstr(ReplyBuffer(), ":error") != nullptr; }

}  // namespace tkl

using tkl::FormatCommand;
using tkl::kFrameSize;
using tkl::RunPlain;
using tkl::RunWithOutput;

// ---- System ---------------------------------------------------------------------

// !orvelix echo#  ->  !orvelix echo:<anything>#
int32_t SysEcho(void) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "orvelix echo"));
}

// !orvelix samba 1#  ->  !orvelix samba 1:<anything>#, then the chip restarts into
// its maker's boot assistant and the port goes away.
int32_t SysGoToSAMBAMode(void) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "orvelix samba 1"));
}

// ---- Stepper family ---------------------------------------------------------------

// !step goto <port> <target>#  ->  !step goto <port> <target>:<anything>#
int32_t StepperGoto(int32_t port, int32_t target) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step goto %i %i", port, target));
}

// !step getpos <port>#  ->  !step getpos <port>:<position>#
int32_t StepperGetPos(int32_t port, int32_t* position) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "step getpos %i", port), position);
}

// !step setpos <port> <position>#  ->  !step setpos <port> <position>:<anything>#
int32_t StepperSetPos(int32_t port, int32_t position) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step setpos %i %i", port, position));
}

// !step speed <port> <ms per step>#  ->  !step speed <port> <ms>:<anything>#
int32_t StepperSetSpeed(int32_t port, int32_t msPerStep) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step speed %i %i", port, msPerStep));
}

// !step wiremode <port> <mode>#  ->  !step wiremode <port> <mode>:<anything>#
int32_t StepperSetWireMode(int32_t port, int32_t wireMode) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step wiremode %i %i", port, wireMode));
}

// !step movepow <port> <0..1024>#  ->  !step movepow <port> <power>:<anything>#
int32_t StepperSetMovePow(int32_t port, int32_t power) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "STEP MOVEPOW %i %i", port, power));
}

// !step stoppow <port> <0..1024>#  ->  !step stoppow <port> <power>:<anything>#
int32_t StepperSetStopPow(int32_t port, int32_t power) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "STEP STOPPOW %i %i", port, power));
}

// !step model <port> <model>#  ->  !step model <port> <model>:<anything>#
int32_t StepperSetModel(int32_t port, int32_t model) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step model %i %i", port, model));
}

// !step halfstep <port> <flag>#  ->  !step halfstep <port> <flag>:<anything>#
int32_t StepperSetHalfstep(int32_t port, int32_t halfStep) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "STEP HALFSTEP %i %i", port, halfStep));
}

// !step stop <port>#  ->  !step stop <port>:<anything>#
int32_t StepperStop(int32_t port) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step stop %i", port));
}

// !step ismoving <port>#  ->  !step ismoving <port>:<0 or 1>#
// The caller reads the state with GetTKLRetVal.
int32_t StepperIsMoving(int32_t port) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step ismoving %i", port));
}

// !step lsw <port> <second> <third>#  ->  !step lsw <port> <second> <third>:<anything>#
int32_t StepperSetLsw(int32_t port, int32_t second, int32_t third) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "step lsw %i %i %i", port, second, third));
}

// ---- Analog and digital pins --------------------------------------------------------

// !read an <first> <second>#  ->  !read an <first> <second>:<value>#
int32_t ReadAnalog(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "READ AN %i %i", first, second), value);
}

// !read dig <first> <second>#  ->  !read dig <first> <second>:<value>#
int32_t ReadDigital(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "READ DIG %i %i", first, second), value);
}

// !write dig <port> <pin> <value>#  ->  !write dig <port> <pin> <value>:<anything>#
int32_t WriteDigital(int32_t port, int32_t pin, int32_t value) {
  char frame[kFrameSize];
  return RunPlain(FormatCommand(frame, sizeof frame, "WRITE DIG %i %i %i", port, pin, value));
}

// ---- Relay board ------------------------------------------------------------------

// !relio snanrd <first> <second>#  ->  !relio snanrd <first> <second>:<value>#
int32_t RelioInputAnRead(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "RELIO SNANRD %i %i", first, second),
                       value);
}

// !relio sndgrd <first> <second>#  ->  !relio sndgrd <first> <second>:<value>#
int32_t RelioInputDigRead(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "RELIO SNDGRD %i %i", first, second),
                       value);
}

// !relio rldgrd <first> <second>#  ->  !relio rldgrd <first> <second>:<value>#
int32_t RelioRelayRead(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "RELIO RLDGRD %i %i", first, second),
                       value);
}

// !relio rlset <first> <second> <third>#  ->  !relio rlset <first> <second> <third>:<value>#
int32_t RelioRelaySet(int32_t first, int32_t second, int32_t third, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(
      FormatCommand(frame, sizeof frame, "RELIO RLSET %i %i %i", first, second, third), value);
}

// !relio rlchg <first> <second>#  ->  !relio rlchg <first> <second>:<value>#
int32_t RelioRelayChange(int32_t first, int32_t second, int32_t* value) {
  char frame[kFrameSize];
  return RunWithOutput(FormatCommand(frame, sizeof frame, "RELIO RLCHG %i %i", first, second),
                       value);
}
