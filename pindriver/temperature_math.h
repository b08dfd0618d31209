// The temperatures the driver shows and decides on, from the library's calibrated
// readings in tenths of a degree. All in 32 bits: an offset of thousands of degrees or
// an absurd reading gives absurd figures, never an overflow.
#pragma once
#include <QString>
#include <cstdint>

namespace orvelix::pindriver {

// SIntOffset, whole degrees, is kept in this range (its tenfold fits 16 bits).
inline constexpr std::int16_t kMaxIntOffset = 3276;
inline constexpr bool OffsetInRange(std::int64_t offset) { return offset >= -kMaxIntOffset && offset <= kMaxIntOffset; }

// The internal reading with the offset added (tenths), saturated to 32 bits.
std::int32_t OffsetInternal(std::int32_t internalTenths, std::int16_t offsetDegrees);
// (external - internal) / 10 in whole degrees, halves to the even neighbour: 7.5 is 8,
// 6.5 is 6, -7.5 is -8.
std::int32_t DeltaDegrees(std::int32_t internalTenths, std::int32_t externalTenths);

// "22.5ºC", "30ºC" (the user's decimal sign).
QString TemperatureText(std::int32_t tenths);
// "8ºC".
QString DegreesText(std::int32_t degrees);

}  // namespace orvelix::pindriver
