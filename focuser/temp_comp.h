// Temperature compensation: the least-squares line through the selected profile's
// points, switching compensation on and off, and the step the timer runs while it is
// on, which moves the focuser to where the line puts focus at the temperature in use.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orvelix::focuser {

struct FocuserState;

struct FocusLine {
  double slope;      // steps per degree (TCPendiente)
  double intercept;  // steps at 0 degrees (TCOffset)
};

// The ordinary regression line position = slope * temperature + intercept through
// (temperature, position) pairs; none for fewer than 2 points or a single temperature.
std::optional<FocusLine> FitFocusLine(const std::vector<std::pair<double, double>>& points);

// Fits the selected profile's points as stored (not as the profile window shows them)
// into TCPendiente and TCOffset; false, changing nothing, without a selected profile,
// with fewer than 2 usable points, or when a stored point does not read as one.
bool AjusteCuadradosForTCPSelected();

// The compensation check box was ticked or cleared. Ticking fits the line and starts
// from the temperature and position of now; without a line it tells the user why and
// returns false (compensation stays off). Ignored during start-up, so the state
// restored from the store stays. Returns whether compensation runs.
bool SwitchTempComp(bool on);

// Where the focus line puts the focuser at the temperature in use: on the line
// (absolute profiles) or on its parallel through the position of the switch-on
// (relative ones), kept within [MinStep, MaxStep] and rounded halves to even.
std::optional<std::int32_t> CompensationTarget(const FocuserState& s);

// Once per tick while linked and compensating: every TCCheckEvery seconds at most, and
// only after the temperature changed by more than TCMinDelta (and is a reading at all),
// a move to CompensationTarget.
void CompensationStep();

}  // namespace orvelix::focuser
