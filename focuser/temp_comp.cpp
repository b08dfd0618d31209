/*
 * Fits a line, position = slope × temperature + intercept, to the selected profile's points by
 * least squares and moves the focuser along it as the temperature changes. SwitchTempComp fits the
 * line into TCPendiente and TCOffset and records the starting temperature and position.
 * CompensationStep counts its calls in compTickCounter; past TCCheckEvery × 4 it checks the
 * temperature, and when the change exceeds TCMinDelta it sends FocuserGoto to CompensationTarget.
 * TCAbsolute selects either the line itself or only its slope applied from the starting point.
 */
#include "focuser/temp_comp.h"

#include <algorithm>
#include <cmath>

#include "common/ml_string_module.h"
#include "common/prompt.h"
#include "focuser/focuser_state.h"
#include "focuser/outer_world_control.h"
#include "focuser/profile_store.h"

namespace orvelix::focuser {

std::optional<FocusLine> FitFocusLine(const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2) return std::nullopt;
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  for (const auto& [x, y] : points) {
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
  }
  const double n = static_cast<double>(points.size());
  // d is zero when all temperatures are equal. For the points (10, 26000) and (20, 25000), d = 900
  // − 1000 = −100, which gives slope −100 and intercept 27000.
  const double d = sx * sx - n * sxx;
  if (d == 0) return std::nullopt;
  FocusLine line{(sx * sy - n * sxy) / d, (sx * sxy - sxx * sy) / d};
  if (!std::isfinite(line.slope) || !std::isfinite(line.intercept)) return std::nullopt;
  return line;
}

bool AjusteCuadradosForTCPSelected() {
  FocuserState& s = focuser();
  // With no profile selected there is nothing to fit.
  if (s.selectedProfile < 0) return false;
  std::vector<std::pair<double, double>> points;
  for (const std::string& point : ReadPoints()) {
    const std::optional<double> temperature = PointTemperature(point);
    const std::optional<std::int32_t> position = PointPosition(point);
    // A single unreadable point makes the whole fit fail.
    if (!temperature || !position) return false;
    points.emplace_back(*temperature, *position);
  }
  const std::optional<FocusLine> line = FitFocusLine(points);
  if (!line) return false;
  s.TCPendiente = line->slope;
  s.TCOffset = line->intercept;
  return true;
}

bool SwitchTempComp(bool on) {
  FocuserState& s = focuser();
  // During startup the request is ignored and the current state is returned.
  if (s.starting) return s.TempCompActive;
  if (!on) {
    s.TempCompActive = false;
    return false;
  }
  if (!AjusteCuadradosForTCPSelected()) {
    s.TempCompActive = false;
    // Not waited for: a client's TempComp = true must not hang on a box nobody clicks.
    common::showPrompt({QStringLiteral("Attention"),
                        QStringLiteral("Make sure you have an active temperature compensation profile\n"
                                       "with at least 2 data points temperature / posititon")});
    return false;
  }
  s.TCOriTemp = s.temperature;
  s.TCOriPos = s.currentPosition;
  s.TempCompActive = true;
  s.lastCompTemperature = kCompensationStartTemperature;
  s.compTickCounter = s.TCAbsolute ? kCompensationCheckAtOnce : 0;
  return true;
}

std::optional<std::int32_t> CompensationTarget(const FocuserState& s) {
  const double onLine = s.TCAbsolute ? s.TCPendiente * s.temperature + s.TCOffset
                                     : (s.temperature - s.TCOriTemp) * s.TCPendiente + s.TCOriPos;
  if (std::isnan(onLine)) return std::nullopt;
  // A steep line or a long swing must not drive the focuser into its mechanical stop.
  const double within = std::clamp(onLine, static_cast<double>(s.MinStep), static_cast<double>(s.MaxStep));
  // Clamped first, then rounded to a step.
  return static_cast<std::int32_t>(std::nearbyint(within));
}

void CompensationStep() {
  FocuserState& s = focuser();
  // With TCCheckEvery 1800, the first check comes once the counter exceeds 7200.
  if (s.compTickCounter <= s.TCCheckEvery * 4) {
    ++s.compTickCounter;
    return;
  }
  if (s.temperature < kNoTemperatureBelow) return;
  // The change must be strictly larger than TCMinDelta. Until a move is sent the counter stays
  // past the threshold, so every later call checks again.
  if (std::fabs(s.temperature - s.lastCompTemperature) <= s.TCMinDelta) return;
  const std::optional<std::int32_t> target = CompensationTarget(s);
  if (!target) return;
  FocuserGoto(*target);
  // The reference temperature and the counter are reset only when a move has been sent.
  s.lastCompTemperature = s.temperature;
  s.compTickCounter = 0;
}

}  // namespace orvelix::focuser
