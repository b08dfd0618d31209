#include "hub/hub_state.h"

#include "hub/frm_config.h"
#include "hub/frm_hand_box.h"
#include "hub/frm_log.h"

namespace orvelix::hub {

HubState::HubState() = default;
HubState::~HubState() = default;
HubState::HubState(HubState&&) noexcept = default;
HubState& HubState::operator=(HubState&&) noexcept = default;

HubState& hub() {
  static HubState state;
  return state;
}

void ReleaseHub() {
  HubState& state = hub();
  // A hub still running ends through its window's unload; the window goes first, as
  // its unload reaches the other two.
  if (state.handBox) state.handBox->close();
  state.handBox.reset();
  state = HubState{};
}

}  // namespace orvelix::hub
