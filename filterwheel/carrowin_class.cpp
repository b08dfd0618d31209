/*
 * Builds the client class registered under the build's ProgID. Each property get and put, and
 * SetupDialog, are bound to the handlers in client_requests. The class also ties object lifetime
 * to the hand box. A release closes the box only when ObjectReleased reports true, while onUnused
 * closes it without that check.
 */
#include "filterwheel/carrowin_class.h"

#include "filterwheel/client_requests.h"
#include "filterwheel/filter_wheel_state.h"
#include "filterwheel/frm_hand_box.h"

namespace orvelix::filterwheel {
namespace {

void CloseHandBox() {
  // Does nothing when there is no hand box.
  if (frmHandBox* box = wheel().handBox.get()) box->close();
}

}  // namespace

clientobj::ClassDefinition CarrowinClass() {
  clientobj::ClassDefinition carrowin(wheel().build->progId, "Carrowin");
  // The first template argument is the value type and the second the index type.
  carrowin.get<std::int32_t, std::int16_t>("FocusOffsets", GetFocusOffsets)
      .put<std::int32_t, std::int16_t>("FocusOffsets", LetFocusOffsets)
      .get<std::string, std::int16_t>("Names", GetNames)
      .put<std::string, std::int16_t>("Names", LetNames)
      .get<std::int16_t>("Position", GetPosition)
      .put<std::int16_t>("Position", LetPosition)
      .get<bool>("Connected", GetConnected)
      .put<bool>("Connected", LetConnected)
      .method("SetupDialog", SetupDialog)
      .onCreate(ObjectCreated)
      .onRelease([] {
        if (ObjectReleased()) CloseHandBox();
      })
      .onUnused(CloseHandBox);
  return carrowin;
}

}  // namespace orvelix::filterwheel
