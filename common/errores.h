// Errores: the error codes the programs raise and the fatal-error report.
#pragma once
#include <QString>
#include <cstdint>
#include <string>

namespace orvelix::common {

inline constexpr std::uint32_t kErrNotConnected = 0x80040402;
inline constexpr std::uint32_t kErrMoveWhileCompensating = 0x80040403;
inline constexpr std::uint32_t kErrBadMotorSetting = 0x80040404;
inline constexpr std::uint32_t kErrComponentMissing = 0x80040405;
inline constexpr std::uint32_t kErrFilterWheelSlip = 0x80040406;

enum class ErrorBoxText { DetailOnly, DescriptionAndDetail };

// How a program reports a fatal error (the program chooses one at start, program.h).
struct ReportErrorVariant {
  ErrorBoxText boxText = ErrorBoxText::DetailOnly;
  // In a program started by a client: raised with this source instead of the box.
  // Empty: always the box.
  std::string clientErrorSource;
};

inline const ReportErrorVariant kHubErrorReport{ErrorBoxText::DetailOnly, ""};
inline const ReportErrorVariant kFocuserErrorReport{ErrorBoxText::DetailOnly, "Orvelix Focuser"};
inline const ReportErrorVariant kFilterWheelErrorReport{ErrorBoxText::DescriptionAndDetail,
                                                        "Orvelix Filter Wheel"};
inline const ReportErrorVariant kPinDriverErrorReport{ErrorBoxText::DescriptionAndDetail, ""};

// The program's variant: either a modal box titled "Problem" with the critical icon and
// an OK button, showing the detail alone or description, a line feed and detail; or,
// in a program started by a client, throws orvelix::clientobj::ClientError(code,
// source, description + "\n" + detail). Returns true when it returns.
bool ReportError(std::uint32_t code, const QString& description, const QString& detail);

}  // namespace orvelix::common
