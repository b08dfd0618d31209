/*
 * Thin wrappers that read and write the hub's text settings, always in kHubSection with an empty
 * sub-group.
 */
#include "hub/hub_settings.h"

#include "common/brin_utils.h"

namespace orvelix::hub {

using namespace orvelix::common;

std::string HubSetting(const char* name, const char* defaultValue) {
  return GetRegSetting(kHubSection, "", name, defaultValue);
}

void SaveHubSetting(const char* name, const std::string& value) { SaveRegSetting(kHubSection, "", name, value); }

// A missing setting reads as "0", and text that does not convert gives 0, so neither counts as
// set.
bool HubFlag(const char* name) { return ToInteger(HubSetting(name, "0"), 0) == 1; }

}  // namespace orvelix::hub
