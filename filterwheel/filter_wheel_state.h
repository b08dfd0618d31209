// The filter wheel driver's state: one record for the whole process, reached through
// wheel(). Every client object of the process sees this one wheel.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/driver/client_count.h"
#include "filterwheel/port_build.h"

namespace orvelix::filterwheel {

class frmHandBox;
class frmCalibration;

inline constexpr std::size_t kSlotEntries = 9;  // slots 1..9; the windows show 1..8
inline constexpr std::int16_t kUntaught = -1;   // a SlotPos entry without a position
inline constexpr std::int16_t kStepperMode = 0;
inline constexpr std::int16_t kAtikMode = 1;

struct FilterWheelState {
  FilterWheelState();
  ~FilterWheelState();
  FilterWheelState(FilterWheelState&&) noexcept;
  FilterWheelState& operator=(FilterWheelState&&) noexcept;

  const PortBuild* build = &kMainBuild;  // chosen by the program before start-up
  std::int32_t libHandle = -1;           // of libtkl.so, from LoadLib

  bool linked = false;          // the sub-link on the port is held
  std::int32_t Position = 0;    // last motor position read from the controller
  std::int32_t target = 0;      // last goto target sent
  bool moving = false;          // a goto is under way
  std::int32_t MoveRate = 5;    // speed sent with StepperSetSpeed (ms per step)
  std::int32_t StoppedDuty = 0;
  std::int32_t MaxDuty = 1024;
  std::int16_t AtikMoveRate = 30;
  std::int32_t TotalSlots = 5;
  std::int16_t OperatingMode = kStepperMode;

  std::int16_t CurrentSlot = 1;  // 1-based; 0 = unknown
  std::int16_t TargetSlot = 0;   // of the pending move
  bool slotMotion = false;       // a slot move is pending
  std::int16_t marksLeft = 0;    // index-marked wheel: marks still to pass
  bool markSeen = false;         // the mark under the sensor has been counted
  std::int32_t lastMarkPos = 0;  // motor position at the last mark (slot 1's double mark)
  // Index-marked wheel: a slot asked for while a move runs, started once that move has
  // ended with the slot known (the last request wins); 0 = none.
  std::int16_t nextSlot = 0;
  bool runInterrupted = false;  // index-marked wheel: the link was lost during the run
  // After a slip the timer stays stopped and no slot move starts until the program is
  // started again.
  bool halted = false;

  std::array<std::int16_t, kSlotEntries> SlotPos;  // kUntaught or a taught position
  std::array<std::string, kSlotEntries> SlotName;

  std::int32_t language = 9;  // the library's language the windows last followed
  bool startedByHand = true;
  common::ClientCount clientCount;
  bool calibrationOpen = false;
  // From the end of start-up until ShutDown: handlers that return from a nested event
  // loop (a modal window) check it before they go on.
  bool running = false;

  std::unique_ptr<frmHandBox> handBox;         // from start-up to the end of the program
  std::unique_ptr<frmCalibration> calibration;  // while RunCalibration runs
};

FilterWheelState& wheel();

// Closes the hand box (which shuts a running driver down), destroys the windows and
// gives the process a fresh record: the end of the program, and of each in-process test.
void ReleaseFilterWheel();

}  // namespace orvelix::filterwheel
