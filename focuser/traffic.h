// The call spy: what clients ask of the Focuser class, and the driver's own motion
// commands, written to the traffic window while one is open. Members and motion
// routines write through the functions below, which do nothing while no window is open
// (focuser().trafficWindow is null) or while the window's filter for the group is clear.
//
//   TrafficStart(TrafficGroup::MoveHalt, "Move: 30000");
//   TrafficLine(TrafficGroup::Driver, "FocuserGoto: 30000");
#pragma once
#include <QString>
#include <cstdint>

namespace orvelix::focuser {

// The window's filter check boxes; the driver's own lines are shown unfiltered.
enum class TrafficGroup {
  IsMoving,  // chkMoving: IsMoving
  Temp,      // chkTemp: TempComp, TempCompAvailable, Temperature
  MoveHalt,  // chkMove: Halt, Move
  Other,     // chkOther: every other member
  Driver,    // FocuserGoto, FocuserHalt, SetFocuserPosition
};

// What the traffic window offers; it sets focuser().trafficWindow to itself while open.
class TrafficWindow {
 public:
  virtual ~TrafficWindow() = default;
  // The group's filter box is ticked (Driver: always true).
  virtual bool Shows(TrafficGroup group) const = 0;
  // A whole line.
  virtual void TrafficLine(const QString& text) = 0;
  // The start of a line that TrafficEnd finishes.
  virtual void TrafficStart(const QString& text) = 0;
  virtual void TrafficEnd(const QString& text) = 0;
  // One item of a run on one line, separated by blanks.
  virtual void TrafficChar(const QString& text) = 0;
};

void TrafficLine(TrafficGroup group, const QString& text);
void TrafficStart(TrafficGroup group, const QString& text);
void TrafficEnd(TrafficGroup group, const QString& text);
void TrafficChar(TrafficGroup group, const QString& text);

// How values appear in traffic lines: "True" / "False", numbers in plain decimal.
QString TrafficText(bool value);
QString TrafficText(std::int32_t value);
QString TrafficText(double value);

}  // namespace orvelix::focuser
