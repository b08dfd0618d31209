// A focuser or filter-wheel driver registers itself in the ASCOM profile store at every
// start, so that astronomy programs list it. When the store cannot take the device type
// the user is asked to install the ASCOM platform (and its web site opens); when it
// refuses the registration the user is told to run with the rights to write it. Either
// way the start-up ends.
#pragma once
#include <QString>
#include <string_view>

namespace orvelix::common {

// The boxes' texts; a driver passes those of its string table.
struct AscomRegistrationTexts {
  QString title = QStringLiteral("Attention!");
  QString installPlatform = QStringLiteral(
      "You need to install the ASCOM platform for this software to run\n"
      "Please download it from the ASCOM web site and relaunch Orvelix");
  QString needRights = QStringLiteral(
      "Sorry you have to be an administrator (and run\n"
      "this program with admin rights, if using Vista)\n"
      "Please relaunch it with admin rights");
};

enum class AscomRegistration { Registered, PlatformMissing, NotAllowed };

// The device type first ("Focuser", "Carrowin"), then the registration; shows the box
// of a failure (critical icon) and returns which step failed.
AscomRegistration RegisterWithAscom(std::string_view deviceType, std::string_view progId,
                                    std::string_view description,
                                    const AscomRegistrationTexts& texts = {});

}  // namespace orvelix::common
