/*
 * Reads and writes text settings through the loaded library's current-user registry calls, under a
 * key made of a fixed prefix, the section and an optional sub-group. Each key part and value name
 * is checked for NUL before it crosses the library's C-string interface, and values pass the same
 * isReadableSetting test on both sides: at most kMaxSettingLength bytes, no control character but
 * tab, valid UTF-8. GetRegSetting falls back to the default on any failure, SaveRegSetting
 * silently skips a value that test rejects, and IsStorableSetting gives callers that same test.
 */
#include "common/settings.h"

#include <QStringDecoder>
#include <optional>

#include "common/text_conversions.h"
#include "common/tkl_binding.h"

namespace orvelix::common {
namespace {

bool hasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool isReadableSetting(std::string_view text) {
  if (text.size() > kMaxSettingLength) return false;
  for (unsigned char c : text) {
    // Below 0x20 only tab passes, and DEL (0x7f) fails; bytes from 0x80 up pass here and are left
    // to the UTF-8 check.
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  // The decoded text itself is unused; only hasError matters, so a truncated or malformed sequence
  // rejects the value.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

// nullopt when a part holds a NUL and so cannot cross the library's text interface.
std::optional<std::string> keyOf(std::string_view section, std::string_view subGroup) {
  if (hasNul(section) || hasNul(subGroup)) return std::nullopt;
  std::string key = "Software\\Brindell\\Orvelix\\" + std::string(section);
  // An empty sub-group adds no separator, so section "Focuser" with sub-group "" names the
  // section's own key.
  if (!subGroup.empty()) key += "\\" + std::string(subGroup);
  return key;
}

}  // namespace

std::string GetRegSetting(std::string_view section, std::string_view subGroup, std::string_view name,
                          std::string_view defaultValue) {
  const std::optional<std::string> key = keyOf(section, subGroup);
  if (!key || hasNul(name)) return std::string(defaultValue);
  // One byte beyond the limit, so a value longer than kMaxSettingLength is recognised and refused
  // rather than read in part.
  std::string buffer(kMaxSettingLength + 1, '\0');
  std::int32_t size = static_cast<std::int32_t>(buffer.size());
  const std::string valueName(name);
  // size goes in as the buffer's capacity and comes back as the value's length; a failing call, a
  // negative length or one past the limit all give the default.
  if (tklApi().ReadFromRegHKCU(key->c_str(), valueName.c_str(), buffer.data(), &size) != 0 || size < 0 ||
      static_cast<std::size_t>(size) > kMaxSettingLength)
    return std::string(defaultValue);
  buffer.resize(static_cast<std::size_t>(size));
  // Trimming comes before the checks, so a value of blanks alone counts as empty and gives the
  // default.
  const std::string_view text = trimBlanks(buffer);
  if (text.empty() || !isReadableSetting(text)) return std::string(defaultValue);
  return std::string(text);
}

void SaveRegSetting(std::string_view section, std::string_view subGroup, std::string_view name,
                    std::string_view value) {
  const std::optional<std::string> key = keyOf(section, subGroup);
  // The value is checked untrimmed, so blanks around it are stored as given and trimmed only when
  // read.
  if (!key || hasNul(name) || !isReadableSetting(value)) return;
  tklApi().SaveToRegHKCU(key->c_str(), std::string(name).c_str(), std::string(value).c_str());
}

bool IsStorableSetting(std::string_view value) { return isReadableSetting(value); }

}  // namespace orvelix::common
