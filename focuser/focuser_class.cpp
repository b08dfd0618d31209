/*
 * Builds the class definition that clients reach on the bus. It uses the build's ProgID with the
 * interface name Focuser, ties each property getter, setter and method to its ascom:: behaviour,
 * and ties the create, release and unused hooks to the object counting.
 */
#include "focuser/focuser_class.h"

#include "focuser/ascom_focuser.h"
#include "focuser/build_variant.h"

namespace orvelix::focuser {

clientobj::ClassDefinition FocuserClass() {
  clientobj::ClassDefinition focuser(ThisBuild().progId, "Focuser");
  focuser.get<bool>("Absolute", ascom::Absolute)
      .get<bool>("IsMoving", ascom::IsMoving)
      .get<bool>("Link", ascom::GetLink)
      .put<bool>("Link", ascom::LetLink)
      .get<std::int32_t>("MaxIncrement", ascom::MaxIncrement)
      .get<std::int32_t>("MaxStep", ascom::MaxStep)
      .get<std::int32_t>("Position", ascom::Position)
      .get<double>("StepSize", ascom::StepSize)
      .get<bool>("TempComp", ascom::GetTempComp)
      .put<bool>("TempComp", ascom::LetTempComp)
      .get<bool>("TempCompAvailable", ascom::TempCompAvailable)
      .get<double>("Temperature", ascom::Temperature)
      .method("Halt", ascom::Halt)
      .method("SetupDialog", ascom::SetupDialog)
      .method<void, std::int32_t>("Move", ascom::Move)
      .onCreate(ascom::ClassInitialize)
      .onRelease(ascom::ClassTerminate)
      // The client that started the program went away before its object was created:
      // end as after the last release.
      .onUnused(ascom::ClassTerminate);
  // Returned by value; the definition carries only the bindings.
  return focuser;
}

}  // namespace orvelix::focuser
