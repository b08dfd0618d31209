// The texts of the slot numbers 1 to 8 that the hand box's buttons and the calibration
// window's rows show.
#pragma once
#include <QString>
#include <cstddef>

namespace orvelix::filterwheel {

// The number of slot index + 1 in the current language.
QString SlotNumberText(std::size_t slotIndex);

}  // namespace orvelix::filterwheel
