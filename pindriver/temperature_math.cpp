/*
 * Turns the library's readings in tenths into the figures the driver shows: the internal reading
 * plus a whole-degree offset, and the rounded difference from it to the external reading. Both are
 * computed in 64 bits and clamped back to 32 by saturated.
 */
#include "pindriver/temperature_math.h"

#include <algorithm>
#include <limits>

#include "common/text_conversions.h"

namespace orvelix::pindriver {
namespace {

std::int32_t saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

const QString kDegreeSign = QStringLiteral("ºC");

}  // namespace

std::int32_t OffsetInternal(std::int32_t internalTenths, std::int16_t offsetDegrees) {
  return saturated(std::int64_t{internalTenths} + 10 * std::int64_t{offsetDegrees});
}

std::int32_t DeltaDegrees(std::int32_t internalTenths, std::int32_t externalTenths) {
  const std::int64_t difference = std::int64_t{externalTenths} - internalTenths;
  std::int64_t whole = difference / 10;
  const std::int64_t rest = difference % 10;  // same sign as the difference
  const std::int64_t away = rest < 0 ? -1 : 1;
  // Ties go to the even neighbour: 75 gives whole 7 and rest 5, and 7 is odd, so 8; 65 stays 6;
  // -75 gives -7 and -5, so -8.
  if (rest * away > 5 || (rest * away == 5 && whole % 2 != 0)) whole += away;
  return saturated(whole);
}

QString TemperatureText(std::int32_t tenths) {
  return QString::fromStdString(common::DoubleToText(tenths / 10.0)) + kDegreeSign;
}

QString DegreesText(std::int32_t degrees) { return QString::number(degrees) + kDegreeSign; }

}  // namespace orvelix::pindriver
