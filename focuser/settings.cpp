/*
 * Binds each profile setting to a FocuserState member through the kProfileValues table, which
 * gives its stored name, default and accepted range. readValue turns stored text into the member's
 * type and textOf does the reverse. ReadProfileSettings and SaveSettings walk the table in order,
 * and that order matters: TempCompActive comes before the compensation entries, which are read or
 * written only when it is true. DriverSetting and ProfileSetting differ only in the sub-key, empty
 * or focuser().profileKey taken at the moment of the call.
 */
#include "focuser/settings.h"

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "common/brin_utils.h"
#include "common/locale_number.h"
#include "focuser/build_variant.h"
#include "focuser/focuser_state.h"
#include "focuser/inicio.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

using Field = std::variant<std::int32_t FocuserState::*, std::int16_t FocuserState::*, double FocuserState::*,
                           bool FocuserState::*>;

// One value of a profile. A stored number outside [lowest, highest] counts as not a
// number: negative limits and positions (the controller's counter cannot be set below
// 0), powers beyond 0..1024, modes the controller refuses (it would be unlinked at
// every link) and a speed it cannot take.
struct ProfileValue {
  const char* name;
  // One pointer-to-member of four possible types, so a single table covers integer, short, double
  // and boolean members.
  Field field;
  // Kept as a double for every type; a boolean member takes fallback != 0.
  double fallback;
  double lowest;
  double highest;
  bool compensation = false;  // written and read only while TempCompActive
};

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr double kInt16Max = std::numeric_limits<std::int16_t>::max();
// As a bound, ±kAnyDouble lets every finite value through while rejecting infinities.
constexpr double kAnyDouble = std::numeric_limits<double>::max();

// In the order the values are read and written.
const ProfileValue kProfileValues[] = {
    {"MaxStep", &FocuserState::MaxStep, 50000, 0, kInt32Max},
    {"MinStep", &FocuserState::MinStep, 0, 0, kInt32Max},
    {"Position", &FocuserState::currentPosition, 25000, 0, kInt32Max},
    {"StepSize", &FocuserState::StepSize, 4.0, 0, kAnyDouble},
    {"LastMoveWasInc", &FocuserState::lastMoveWasInc, 0, 0, 1},
    {"ButtonStepInc", &FocuserState::ButtonStepInc, 26, kInt16Min, kInt16Max},
    {"MoveRate", &FocuserState::MoveRate, 10, 0, 65535},
    {"StoppedDuty", &FocuserState::StoppedDuty, 0, 0, 1024},
    {"MaxDuty", &FocuserState::MaxDuty, 1024, 0, 1024},
    {"Model", &FocuserState::Model, 0, 0, 3},
    {"Halfstep", &FocuserState::Halfstep, 0, 0, 1},
    {"StepMode", &FocuserState::StepMode, 0, 0, 3},
    {"ExtProbeInUse", &FocuserState::ExtProbeInUse, 0, 0, 1},
    {"TempCompActive", &FocuserState::TempCompActive, 0, 0, 1},
    {"TCPendiente", &FocuserState::TCPendiente, 0, -kAnyDouble, kAnyDouble, true},
    {"TCOffset", &FocuserState::TCOffset, 0, -kAnyDouble, kAnyDouble, true},
    {"TCOriTemp", &FocuserState::TCOriTemp, 0, -kAnyDouble, kAnyDouble, true},
    {"TCOriPos", &FocuserState::TCOriPos, 0, kInt32Min, kInt32Max, true},
    {"TCCheckEvery", &FocuserState::TCCheckEvery, 1800, kInt16Min, kInt16Max},
    {"TCMinDelta", &FocuserState::TCMinDelta, 1, kInt16Min, kInt16Max},
    {"TCAbsolute", &FocuserState::TCAbsolute, 0, 0, 1},
};

// Both bounds are inclusive, so StoppedDuty 1024 is accepted.
bool inRange(double value, const ProfileValue& v) { return value >= v.lowest && value <= v.highest; }

// Reads one value into the record; false when the stored text is missing or unusable
// (the field then holds the default).
bool readValue(FocuserState& s, const ProfileValue& v) {
  const std::string text = ProfileSetting(v.name);
  return std::visit(
      [&](auto member) {
        auto& field = s.*member;
        using T = std::remove_reference_t<decltype(field)>;
        bool usable = false;
        if constexpr (std::is_same_v<T, bool>) {
          // For a boolean, usable means only that the text is not blank. The value itself comes
          // from ToBoolean with the fallback.
          field = ToBoolean(text, v.fallback != 0);
          usable = !trimBlanks(text).empty();
        } else if constexpr (std::is_same_v<T, double>) {
          // NaN is the fallback, so text that ToSignedDouble cannot read shows up in the isnan
          // test.
          const double value = ToSignedDouble(text, std::nan(""));
          usable = !std::isnan(value) && inRange(value, v);
          field = usable ? value : v.fallback;
        } else {
          // As ToLong and ToInteger read it; the ranges above lie within the field's type.
          const std::optional<std::int64_t> value = parseRoundedInteger(trimBlanks(text), decimalSign());
          // MoveRate "70000" lies outside 0..65535, so the field takes 10 and the function returns
          // false. Model "5" takes 0.
          usable = value && inRange(static_cast<double>(*value), v);
          field = usable ? static_cast<T>(*value) : static_cast<T>(v.fallback);
        }
        return usable;
      },
      v.field);
}

std::string textOf(const FocuserState& s, const Field& field) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = s.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) return value ? "1" : "0";
        else if constexpr (std::is_same_v<T, double>) return DoubleToText(value);
        else return std::to_string(value);
      },
      field);
}

}  // namespace

std::string DriverSetting(std::string_view name, std::string_view defaultValue) {
  // An empty sub-key means the value sits directly under the build's ProgID.
  return GetRegSetting(ThisBuild().progId, "", name, defaultValue);
}

void SaveDriverSetting(std::string_view name, std::string_view value) {
  SaveRegSetting(ThisBuild().progId, "", name, value);
}

std::string ProfileSetting(std::string_view name, std::string_view defaultValue) {
  // The sub-key is read at each call, so a change of profileKey redirects all later profile reads
  // and writes.
  return GetRegSetting(ThisBuild().progId, focuser().profileKey, name, defaultValue);
}

void SaveProfileSetting(std::string_view name, std::string_view value) {
  SaveRegSetting(ThisBuild().progId, focuser().profileKey, name, value);
}

void ReadProfileSettings() {
  FocuserState& s = focuser();
  bool compensationReadable = true;
  for (const ProfileValue& v : kProfileValues) {
    // Skipped compensation fields keep whatever the record already held.
    if (v.compensation && !s.TempCompActive) continue;
    const bool readable = readValue(s, v);
    // Only compensation values affect the flag. Other unusable values quietly take their defaults.
    if (v.compensation && !readable) compensationReadable = false;
  }
  // TempCompActive was read earlier in the table, so the skip above saw the stored value before it
  // is turned off here.
  if (!compensationReadable) s.TempCompActive = false;
  // A stored MaxStep 100 with MinStep 500 becomes the range 100..500.
  if (s.MaxStep < s.MinStep) std::swap(s.MaxStep, s.MinStep);
}

void LoadSettings() {
  ReadProfileSettings();
  // Settings must be in the record before ApplyPositionAndDisplay uses them.
  ApplyPositionAndDisplay();
}

void SaveSettings() {
  // The position is written first and on its own path, so a negative one is never stored.
  SavePosition();
  const FocuserState& s = focuser();
  for (const ProfileValue& v : kProfileValues) {
    if (v.compensation && !s.TempCompActive) continue;
    // The entry bound to currentPosition is skipped because SavePosition has already handled it.
    if (std::holds_alternative<std::int32_t FocuserState::*>(v.field) &&
        std::get<std::int32_t FocuserState::*>(v.field) == &FocuserState::currentPosition)
      continue;  // SavePosition's
    SaveProfileSetting(v.name, textOf(s, v.field));
  }
}

void SavePosition() {
  const FocuserState& s = focuser();
  // A negative position would read back as the default anyway, since Position's lowest value is 0.
  if (s.currentPosition >= 0) SaveProfileSetting("Position", std::to_string(s.currentPosition));
}

}  // namespace orvelix::focuser
