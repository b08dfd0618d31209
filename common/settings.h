// Settings: text values under HKEY_CURRENT_USER\Software\Brindell\Orvelix\<section>
// (\<sub-group> when one is given), read and written through the library that LoadLib
// loaded. Reading never fails: anything unreadable gives the default.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvelix::common {

// The longest value read in full (a command line with a long path fits).
inline constexpr std::size_t kMaxSettingLength = 4095;

// The stored text trimmed of blanks; the default, unchanged, when the value is missing,
// blank, longer than kMaxSettingLength, holds a NUL or another control character (a tab
// excepted), is not UTF-8, or no library is loaded.
std::string GetRegSetting(std::string_view section, std::string_view subGroup, std::string_view name,
                          std::string_view defaultValue);

// Stores the value; failures are ignored. A value GetRegSetting could not read back is
// not stored, so the value stored before stays.
void SaveRegSetting(std::string_view section, std::string_view subGroup, std::string_view name,
                    std::string_view value);

// True for a value SaveRegSetting stores: one GetRegSetting can read back.
bool IsStorableSetting(std::string_view value);

}  // namespace orvelix::common
