/*
 * Stores the temperature-compensation profile list and each profile's points as numbered text
 * values, and parses a point's text back into its temperature and position. Names and the
 * selection go through DriverSetting, without a sub-key. Points go through ProfileSetting, so they
 * belong to whatever profileKey the focuser record holds at the call, and the profile must be
 * selected before ReadPoints or WritePoints. PointText builds the text that PointTemperature and
 * PointPosition take apart.
 */
#include "focuser/profile_store.h"

#include <cmath>
#include <limits>

#include "common/brin_utils.h"
#include "common/locale_number.h"
#include "focuser/settings.h"

namespace orvelix::focuser {
namespace {

using namespace orvelix::common;

constexpr std::string_view kProfilePrefix = "TCP:";
// Six is the length of "Temp: ".
constexpr std::size_t kTemperatureStart = 6;  // after "Temp: "
constexpr std::string_view kFocusLabel = "Focus:";
// The search for "Focus:" skips "Temp: " plus at least one character of the temperature.
constexpr std::size_t kFocusSearchStart = 7;
// Seven is the length of "Focus: ", label included.
constexpr std::size_t kPositionAfterLabel = 7;  // "Focus: "

// numbered("TCP", 3) gives "TCP3".
std::string numbered(std::string_view prefix, std::size_t n) { return std::string(prefix) + std::to_string(n); }

}  // namespace

std::vector<std::string> ReadProfileNames() {
  std::vector<std::string> names;
  // A missing or negative count reads no names.
  const std::int32_t count = ToLong(DriverSetting("TempCompProfiles"), 0);
  for (std::int32_t n = 1; n <= count; ++n) {
    std::string name = DriverSetting(numbered("TCP", static_cast<std::size_t>(n)));
    // The first empty name ends the list, so later names are not read even if the count reaches
    // them.
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

void WriteProfileNames(const std::vector<std::string>& names) {
  // Names stored beyond a shorter new count stay in the store but are never read, because reading
  // stops at the count.
  SaveDriverSetting("TempCompProfiles", std::to_string(names.size()));
  for (std::size_t n = 1; n <= names.size(); ++n) SaveDriverSetting(numbered("TCP", n), names[n - 1]);
}

std::int32_t ReadSelectedProfile(std::size_t count) {
  const std::int32_t index = ToLong(DriverSetting("TCPSelected"), -1);
  // A stored "2" with two names gives -1, because the index is zero-based.
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : -1;
}

void WriteSelectedProfile(std::int32_t index) { SaveDriverSetting("TCPSelected", std::to_string(index)); }

std::string ProfileKeyOf(std::string_view name) { return std::string(kProfilePrefix) + std::string(name); }

QString ProfileNameOf(std::string_view profileKey) {
  // std::min keeps a key shorter than "TCP:" from throwing in substr and yields an empty name.
  return QString::fromStdString(std::string(profileKey.substr(std::min(profileKey.size(), kProfilePrefix.size()))));
}

std::vector<std::string> ReadPoints() {
  std::vector<std::string> points;
  const std::int32_t count = ToLong(ProfileSetting("TCPCount"), 0);
  for (std::int32_t n = 1; n <= count && points.size() < kMaxPoints; ++n)
    points.push_back(ProfileSetting(numbered("Point:", static_cast<std::size_t>(n))));
  return points;
}

void WritePoints(const std::vector<std::string>& points) {
  SaveProfileSetting("TCPCount", std::to_string(points.size()));
  for (std::size_t n = 1; n <= points.size(); ++n) SaveProfileSetting(numbered("Point:", n), points[n - 1]);
}

std::string PointText(double temperature, std::int32_t position) {
  return "Temp: " + DoubleToText(temperature) + " Focus: " + std::to_string(position);
}

std::optional<double> PointTemperature(std::string_view point) {
  // For "Temp: 12.5 Focus: 24800" the text starts at index 6 as "12.5 Focus: 24800" and is cut at
  // the blank to "12.5".
  if (point.size() <= kTemperatureStart) return std::nullopt;
  std::string_view text = point.substr(kTemperatureStart);
  // With no blank, find returns npos and the whole rest is kept.
  text = text.substr(0, text.find(' '));
  const double value = ToSignedDouble(text, std::numeric_limits<double>::quiet_NaN());
  // "Temp:  5" gives an empty text here and no temperature.
  if (text.empty() || std::isnan(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> PointPosition(std::string_view point) {
  if (point.size() <= kFocusSearchStart) return std::nullopt;
  // In "Temp: 12.5 Focus: 24800" the label is at 11, so the number is read from 18, giving
  // "24800".
  const std::size_t label = point.find(kFocusLabel, kFocusSearchStart);
  // A label at the very end with no blank after it leaves nothing to read.
  if (label == std::string_view::npos || label + kPositionAfterLabel > point.size()) return std::nullopt;
  const std::optional<std::int64_t> value =
      parseRoundedInteger(trimBlanks(point.substr(label + kPositionAfterLabel)), decimalSign());
  if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

}  // namespace orvelix::focuser
