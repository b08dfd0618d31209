#include "pindriver/tapperly_class.h"

#include "pindriver/client_calls.h"
#include "pindriver/inicio.h"

namespace orvelix::pindriver {

clientobj::ClassDefinition TapperlyClass(const PortSetting& port) {
  clientobj::ClassDefinition tapperly(port.progId, "Tapperly");
  tapperly.get<bool, std::int16_t>("PinOn", [](std::int16_t pin) { return GetPinOn(pin); })
      .put<bool, std::int16_t>("PinOn", [](std::int16_t pin, bool on) { LetPinOn(pin, on); })
      .get<bool>("Link", [] { return GetLink(); })
      .put<bool>("Link", [](bool link) { LetLink(link); })
      .onCreate([] { ObjectCreated(); })
      .onRelease([] { ObjectReleased(); })
      // A program started for a client that went away before creating its object.
      .onUnused([] { UnloadHandBox(); });
  return tapperly;
}

}  // namespace orvelix::pindriver
