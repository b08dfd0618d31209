/*
 * Builds and checks the names used on the bus: bus names and interfaces are the com.brindell.
 * prefix plus a ProgID or class name, objects sit under /object/, and driver error codes travel as
 * error names ending in eight upper-case hex digits. Error messages join source and description
 * with one line feed, and splitErrorMessage splits at the first one.
 */
#include "runtime/clientobj/names.h"

#include <charconv>
#include <cstdio>

namespace orvelix::clientobj {
namespace {

constexpr std::string_view kPrefix = "com.brindell.";
constexpr std::string_view kErrorPrefix = "com.brindell.Error.E";

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool validElement(std::string_view element) {
  // An element must be non-empty, must not start with a digit, and may hold only letters, digits
  // and '_'.
  if (element.empty() || (element.front() >= '0' && element.front() <= '9')) return false;
  for (char c : element) {
    if (!isNameChar(c)) return false;
  }
  return true;
}

}  // namespace

std::string busName(std::string_view progId) { return std::string(kPrefix) + std::string(progId); }

std::string objectInterface(std::string_view className) {
  return std::string(kPrefix) + std::string(className);
}

std::string objectPath(std::uint32_t number) { return "/object/" + std::to_string(number); }

bool validProgId(std::string_view progId) {
  // The whole bus name is limited to 255 characters.
  if (progId.empty() || progId.size() + kPrefix.size() > 255) return false;
  std::size_t begin = 0;
  while (true) {
    std::size_t dot = progId.find('.', begin);
    // Each dot-separated element is checked, so "A..B" or a trailing dot fails on its empty
    // element.
    if (!validElement(progId.substr(begin, dot == std::string_view::npos ? dot : dot - begin))) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    begin = dot + 1;
  }
}

bool validClassName(std::string_view className) { return validElement(className); }

std::string errorName(std::uint32_t code) {
  char hex[9];
  // Eight hex digits plus the terminating NUL fill hex[9]; 0x80040402 becomes "80040402".
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
  return std::string(kErrorPrefix) + hex;
}

std::optional<std::uint32_t> codeOfErrorName(std::string_view name) {
  if (name.substr(0, kErrorPrefix.size()) != kErrorPrefix) return std::nullopt;
  std::string_view hex = name.substr(kErrorPrefix.size());
  std::uint32_t code = 0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
  // Exactly eight digits are required and all must parse, so "E8004040" and "E80040402X" give
  // nullopt.
  if (hex.size() != 8 || ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return code;
}

std::string errorMessage(std::string_view source, std::string_view description) {
  return std::string(source) + "\n" + std::string(description);
}

SourcedText splitErrorMessage(std::string_view message) {
  auto feed = message.find('\n');
  // Without a line feed the whole message is the description and the source is empty.
  if (feed == std::string_view::npos) return {{}, std::string(message)};
  return {std::string(message.substr(0, feed)), std::string(message.substr(feed + 1))};
}

}  // namespace orvelix::clientobj
