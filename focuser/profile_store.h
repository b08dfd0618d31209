// The temperature-compensation profiles in the registry store: the list of names
// (TempCompProfiles, TCP<n>) and the selected one (TCPSelected) without sub-key, and
// each profile's points (TCPCount, Point:<n>) under its own sub-key "TCP:<name>", beside
// its focuser settings.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelix::focuser {

inline constexpr std::size_t kMaxPoints = 40;

// The stored names in list order; a count beyond the names stored reads those there are.
std::vector<std::string> ReadProfileNames();
void WriteProfileNames(const std::vector<std::string>& names);
// The stored selection as an index into a list of `count` names; -1 when none is
// selected, also when the stored index is missing or outside the list.
std::int32_t ReadSelectedProfile(std::size_t count);
void WriteSelectedProfile(std::int32_t index);
std::string ProfileKeyOf(std::string_view name);  // "TCP:" + name
QString ProfileNameOf(std::string_view profileKey);  // the name shown: from the fifth character

// The points of the active profile (profileKey), at most kMaxPoints.
std::vector<std::string> ReadPoints();
void WritePoints(const std::vector<std::string>& points);

// "Temp: 12.5 Focus: 24800", the temperature in the user's number format.
std::string PointText(double temperature, std::int32_t position);
// The temperature: from the 7th character up to the next blank, either decimal sign.
std::optional<double> PointTemperature(std::string_view point);
// The position: what follows "Focus: " (the first "Focus:" from the 8th character on);
// none beyond the 32-bit range.
std::optional<std::int32_t> PointPosition(std::string_view point);

}  // namespace orvelix::focuser
