#include "filterwheel/slot_texts.h"

#include <array>
#include <cstdint>

#include "common/ml_string_module.h"

namespace orvelix::filterwheel {

QString SlotNumberText(std::size_t slotIndex) {
  // Slot 1 has the highest id of the eight.
  static constexpr std::array<std::int32_t, 8> kTextIds{33, 26, 27, 28, 29, 30, 31, 32};
  return slotIndex < kTextIds.size() ? common::MlString(kTextIds[slotIndex]) : QString::number(slotIndex + 1);
}

}  // namespace orvelix::filterwheel
