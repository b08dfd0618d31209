// The driver's settings in the registry store, under Software\Brindell\Orvelix\<ProgID>:
// the active profile's focuser settings under its sub-key (profileKey), the rest
// without one. Numbers are decimal text, doubles in the user's number format, booleans
// "1" / "0". A value that is missing, not a number, or outside what it can mean takes
// its default, so no stored text can make the driver misbehave.
#pragma once
#include <string>
#include <string_view>

namespace orvelix::focuser {

// Values without sub-key (RegVer, AlwaysOnTop, Left, Top, the profile list).
std::string DriverSetting(std::string_view name, std::string_view defaultValue = {});
void SaveDriverSetting(std::string_view name, std::string_view value);
// Values of the active profile (under profileKey).
std::string ProfileSetting(std::string_view name, std::string_view defaultValue = {});
void SaveProfileSetting(std::string_view name, std::string_view value);

// Reads every focuser setting of the active profile into the state record; the
// compensation values only while TempCompActive is stored true, and compensation stays
// off when one of them cannot be read (its fit would be unknown).
void ReadProfileSettings();
// ReadProfileSettings, then ApplyPositionAndDisplay.
void LoadSettings();
// SavePosition, then every focuser setting of the active profile.
void SaveSettings();
// Position = currentPosition, unless that is negative.
void SavePosition();

}  // namespace orvelix::focuser
