/*
 * Turns a port's registered user code into the label the hub window shows. Codes 0 to 4 go through
 * MlString with an English fallback, and 5 to 7 are fixed English texts. Codes 50 to 54 become
 * numbered user-defined labels, and any other code reads "Error!".
 */
#include "hub/port_user_label.h"

#include "common/ml_string_module.h"
#include "hub/hub_state.h"

namespace orvelix::hub {

using orvelix::common::MlString;

QString PortUserText(std::int32_t portIndex, std::int32_t userCode) {
  switch (userCode) {
    case 0: return MlString(13, QStringLiteral("Empty"));
    case 1: return MlString(14, QStringLiteral("Focuser"));
    case 2: return MlString(15, QStringLiteral("Carrowin"));
    case 3: return MlString(16, QStringLiteral("InstrRotator"));
    case 4: return MlString(17, QStringLiteral("DomeRotator"));
    case 5: return QStringLiteral("Fan control");
    case 6: return portIndex == kMainPort ? QStringLiteral("Relay error!") : QStringLiteral("Relay control");
    case 7: return QStringLiteral("Tapperly");
    default:
      // Example: code 52 gives 52 - 49 = 3, "User defined 3".
      if (userCode >= 50 && userCode <= 54) return QStringLiteral("User defined %1").arg(userCode - 49);
      return QStringLiteral("Error!");
  }
}

}  // namespace orvelix::hub
