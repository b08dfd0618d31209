// The driver's arithmetic and decisions alone: how a pin follows its mode and the
// delta, and the temperatures it shows.
#include <gtest/gtest.h>

#include <limits>

#include "pindriver/pin_decision.h"
#include "pindriver/temperature_math.h"

namespace orvelix::pindriver::test {
namespace {

// Each row gives the mode, the activation and deactivation thresholds, the delta and the pin's
// state before the call, and the state DecidePin must return; the inverted rows put activation
// below deactivation.
TEST(APinDecision, FollowsItsModeAndInAutoTheDeltaWithHysteresis) {
  const struct {
    const char* what;
    std::int16_t mode, activate, deactivate;
    std::int32_t delta;
    std::int16_t current, decided;
  } cases[] = {
      {"ON whatever the delta", kModeOn, 6, 2, -100, kPinOff, kPinOn},
      {"OFF whatever the delta", kModeOff, 6, 2, 100, kPinOn, kPinOff},
      {"between the thresholds a fresh pin stays undecided", kModeAuto, 6, 2, 5, kPinUndecided, kPinUndecided},
      {"on at the activation threshold", kModeAuto, 6, 2, 6, kPinUndecided, kPinOn},
      {"between the thresholds an on pin stays on", kModeAuto, 6, 2, 3, kPinOn, kPinOn},
      {"between the thresholds an off pin stays off", kModeAuto, 6, 2, 5, kPinOff, kPinOff},
      {"off at the deactivation threshold", kModeAuto, 6, 2, 2, kPinOn, kPinOff},
      {"inverted: on at or below activation", kModeAuto, 2, 6, 2, kPinOff, kPinOn},
      {"inverted: off at or above deactivation", kModeAuto, 2, 6, 6, kPinOn, kPinOff},
      {"inverted: between them the state stays", kModeAuto, 2, 6, 4, kPinOn, kPinOn},
      {"equal thresholds: where both hold, off wins", kModeAuto, 4, 4, 4, kPinOn, kPinOff},
      {"negative thresholds", kModeAuto, -2, -8, -3, kPinOn, kPinOn},
      {"a delta beyond 16 bits", kModeAuto, 6, 2, 100000, kPinOff, kPinOn},
  };
  // SCOPED_TRACE tags any failure with the row's description, since every row shares one EXPECT.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecidePin(c.mode, c.activate, c.deactivate, c.delta, c.current), c.decided);
  }
}

// Each row's internal reading gets its offset first, and the delta is taken from that result: 200
// with offset -3 shows 170, and (200 - 170) / 10 is 3.
TEST(TheTemperatures, AreShownInDegreesWithTheOffsetAndADeltaRoundedToEven) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // In the extreme rows OffsetInternal clamps to the reading itself, and kMin - kMax is
  // -4294967295 tenths: whole -429496729 and rest -5, odd, so -429496730, which still fits 32
  // bits.
  const struct {
    std::int32_t internal;
    std::int16_t offset;
    std::int32_t external;
    std::int32_t shownInternal, delta;
  } cases[] = {
      {215, 1, 300, 225, 8},           // 7.5 rounds to 8
      {200, 0, 265, 200, 6},           // 6.5 rounds to 6
      {300, 0, 225, 300, -8},          // -7.5 rounds to -8
      {300, 0, 235, 300, -6},          // -6.5 rounds to -6
      {200, 0, 274, 200, 7},           // 7.4
      {200, 0, 276, 200, 8},           // 7.6
      {200, -3, 200, 170, 3},
      {kMax, kMaxIntOffset, kMin, kMax, -429496730},  // saturated, never wrapped
      {kMin, -kMaxIntOffset, kMax, kMin, 429496730},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.internal << " + " << c.offset << " offset, " << c.external);
    const std::int32_t internal = OffsetInternal(c.internal, c.offset);
    EXPECT_EQ(internal, c.shownInternal);
    EXPECT_EQ(DeltaDegrees(internal, c.external), c.delta);
  }
  // TemperatureText shows no decimal for a whole degree (300 is "30ºC") and keeps the sign of a
  // negative fraction.
  EXPECT_EQ(TemperatureText(225), QStringLiteral("22.5ºC"));
  EXPECT_EQ(TemperatureText(300), QStringLiteral("30ºC"));
  EXPECT_EQ(TemperatureText(-35), QStringLiteral("-3.5ºC"));
  EXPECT_EQ(DegreesText(8), QStringLiteral("8ºC"));
}

}  // namespace
}  // namespace orvelix::pindriver::test
