/*
 * Reads and writes the driver's settings as text values in the section keyed by the ProgID of
 * whichever build wheel().build points to. Numeric settings are parsed with the default serving
 * twice: as the text used when the setting is absent, and as the result when the stored text does
 * not parse. ReadSettings fills the wheel() record and SaveSettings writes the same fields back.
 * The slot tables are walked from entry 0 through SlotTableEnd(), so TotalSlots decides how many
 * entries are read and written.
 */
#include "filterwheel/filter_wheel_settings.h"

#include <algorithm>
#include <string>

#include "common/brin_utils.h"
#include "filterwheel/filter_wheel_state.h"

namespace orvelix::filterwheel {
namespace {

using namespace orvelix::common;

std::string Setting(const std::string& name, const std::string& defaultValue) {
  return GetRegSetting(wheel().build->progId, "", name, defaultValue);
}

void Save(const std::string& name, const std::string& value) {
  SaveRegSetting(wheel().build->progId, "", name, value);
}

std::int32_t LongSetting(const char* name, std::int32_t defaultValue) {
  return ToLong(Setting(name, std::to_string(defaultValue)), defaultValue);
}

std::int16_t IntegerSetting(const char* name, std::int16_t defaultValue) {
  return ToInteger(Setting(name, std::to_string(defaultValue)), defaultValue);
}

std::string SlotNameDefault(std::int32_t i) { return "Filter " + std::to_string(i); }

}  // namespace

// Example: TotalSlots 5 gives 5, so entries 0 to 5 are handled; TotalSlots 20 gives 8, the last
// index of the nine-entry tables; a negative TotalSlots makes both loops run zero times.
std::int32_t SlotTableEnd() {
  return std::min<std::int32_t>(wheel().TotalSlots, static_cast<std::int32_t>(kSlotEntries) - 1);
}

void ReadSettings() {
  FilterWheelState& w = wheel();
  if (Setting("RegVer", "") != ORVELIX_VERSION) Save("RegVer", ORVELIX_VERSION);

  w.Position = LongSetting("Position", 25000);
  // The target starts equal to the saved position, so the two agree at start.
  w.target = w.Position;
  w.AtikMoveRate = IntegerSetting("AtikMoveRate", 30);
  // A speed is milliseconds between steps: below 1 the wheel cannot turn.
  if (w.AtikMoveRate < 1) w.AtikMoveRate = 30;
  w.MoveRate = LongSetting("MoveRate", 10);
  w.StoppedDuty = LongSetting("StoppedDuty", 0);
  w.MaxDuty = LongSetting("MaxDuty", 1024);
  w.TotalSlots = LongSetting("TotalSlots", 5);
  w.OperatingMode = IntegerSetting("OperatingMode", kStepperMode);
  w.CurrentSlot = IntegerSetting("CurrentSlot", 1);
  // A slot the wheel cannot have is no slot to report to a client.
  if (w.CurrentSlot < 0 || w.CurrentSlot > static_cast<std::int16_t>(kSlotEntries)) w.CurrentSlot = 0;

  // Entries past SlotTableEnd() are never read, so they are reset to untaught instead of keeping
  // values from an earlier read.
  w.SlotPos.fill(kUntaught);
  for (std::int32_t i = 0; i <= SlotTableEnd(); ++i) {
    const std::string index = std::to_string(i);
    w.SlotName[i] = ToText(Setting("SlotName" + index, SlotNameDefault(i)), SlotNameDefault(i));
    const std::int16_t position = ToInteger(Setting("SlotPos" + index, "-1"), kUntaught);
    // Any negative stored position counts as untaught, not just -1.
    w.SlotPos[i] = position < 0 ? kUntaught : position;
  }
}

void SaveSettings() {
  const FilterWheelState& w = wheel();
  Save("Position", std::to_string(w.Position));
  Save("MoveRate", std::to_string(w.MoveRate));
  Save("StoppedDuty", std::to_string(w.StoppedDuty));
  Save("MaxDuty", std::to_string(w.MaxDuty));
  Save("OperatingMode", std::to_string(w.OperatingMode));
  Save("TotalSlots", std::to_string(w.TotalSlots));
  Save("CurrentSlot", std::to_string(w.CurrentSlot));
  Save("AtikMoveRate", std::to_string(w.AtikMoveRate));
  for (std::int32_t i = 0; i <= SlotTableEnd(); ++i) {
    const std::string index = std::to_string(i);
    Save("SlotName" + index, w.SlotName[i]);
    Save("SlotPos" + index, std::to_string(w.SlotPos[i]));
  }
}

void SavePosition() { Save("Position", std::to_string(wheel().Position)); }

void SaveCurrentSlot() { Save("CurrentSlot", std::to_string(wheel().CurrentSlot)); }

}  // namespace orvelix::filterwheel
