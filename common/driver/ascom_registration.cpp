/*
 * Registers a driver in the ASCOM profile store in two steps; the first failing step shows a
 * critical box and decides the returned result.
 */
#include "common/driver/ascom_registration.h"

#include "common/driver/web_sites.h"
#include "common/prompt.h"
#include "common/windows_api.h"
#include "runtime/ascom/profile.h"

namespace orvelix::common {

AscomRegistration RegisterWithAscom(std::string_view deviceType, std::string_view progId,
                                    std::string_view description, const AscomRegistrationTexts& texts) {
  ascom::Profile profile;
  // A device type the store cannot take counts as a missing platform, and the ASCOM web site is
  // opened after the box.
  if (!profile.setDeviceType(deviceType)) {
    askPrompt({texts.title, texts.installPlatform, PromptIcon::Critical});
    OpenDocument(QString::fromLatin1(kAscomWebSite));
    return AscomRegistration::PlatformMissing;
  }
  if (!profile.Register(progId, description)) {
    askPrompt({texts.title, texts.needRights, PromptIcon::Critical});
    return AscomRegistration::NotAllowed;
  }
  return AscomRegistration::Registered;
}

}  // namespace orvelix::common
