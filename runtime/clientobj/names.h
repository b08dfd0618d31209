// The names under which classes, objects and errors appear on the bus.
//
// ProgID P is served as com.brindell.P; its class factory is object "/" with interface
// com.brindell.ClassFactory (CreateInstance() -> o); each object lives at
// /object/<n> with interface com.brindell.<Class>, whose members are get_<Member>,
// put_<Member>, <Member> and Release. An error a driver raises is the D-Bus error
// com.brindell.Error.E<8 hex digits of its code> with the message "source\ndescription".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvelix::clientobj {

inline constexpr std::string_view kFactoryPath = "/";
inline constexpr std::string_view kFactoryInterface = "com.brindell.ClassFactory";
inline constexpr std::string_view kCreateInstance = "CreateInstance";
inline constexpr std::string_view kRelease = "Release";
inline constexpr std::string_view kGetPrefix = "get_";
inline constexpr std::string_view kPutPrefix = "put_";

std::string busName(std::string_view progId);          // com.brindell.<progId>
std::string objectInterface(std::string_view className);  // com.brindell.<className>
std::string objectPath(std::uint32_t number);            // /object/<number>

// True when the ProgID makes a valid bus name (elements of letters, digits and '_',
// not starting with a digit, joined by dots) and the class name a valid interface element.
bool validProgId(std::string_view progId);
bool validClassName(std::string_view className);

// com.brindell.Error.E80040402 and back.
std::string errorName(std::uint32_t code);
std::optional<std::uint32_t> codeOfErrorName(std::string_view name);

struct SourcedText {
  std::string source;
  std::string description;
};
// "source\ndescription"; the description may hold line feeds of its own, so only the
// first line feed separates.
std::string errorMessage(std::string_view source, std::string_view description);
SourcedText splitErrorMessage(std::string_view message);

}  // namespace orvelix::clientobj
