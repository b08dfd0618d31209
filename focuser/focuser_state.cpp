#include "focuser/focuser_state.h"

#include "common/termination_requests.h"
#include "focuser/frm_about.h"
#include "focuser/frm_hand_box.h"
#include "focuser/frm_setup.h"
#include "focuser/frm_show.h"
#include "focuser/frm_temp_comp_profile.h"

namespace orvelix::focuser {

FocuserState::FocuserState() = default;
FocuserState::~FocuserState() = default;
FocuserState::FocuserState(FocuserState&&) noexcept = default;
FocuserState& FocuserState::operator=(FocuserState&&) noexcept = default;

FocuserState& focuser() {
  static FocuserState state;
  return state;
}

void ReleaseFocuser() {
  FocuserState& state = focuser();
  // The hand box goes first: its unload reaches the other windows and the link.
  if (state.handBox) state.handBox->close();
  state.handBox.reset();
  state = FocuserState{};
}

}  // namespace orvelix::focuser
