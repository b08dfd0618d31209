/*
 * Reads and writes string settings under the current user's key Software\MLRuntime\<executable
 * file name>\<section>, opening a fresh Registry on each call so nothing is cached between calls;
 * a program at /opt/app/scope with section "MultiLang" uses Software\MLRuntime\scope\MultiLang.
 */
#include "runtime/mlruntime/runtime_settings.h"

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "platform/registry.h"

namespace orvelix::mlruntime {
namespace {

using orvelix::platform::Hive;
using orvelix::platform::RegStatus;

std::string keyOf(const QString& section) {
  std::string program = std::filesystem::path(orvelix::platform::ownExecutablePath()).filename().string();
  return "Software\\MLRuntime\\" + program + "\\" + section.toStdString();
}

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  orvelix::platform::Registry registry;
  std::string data;
  // Any status but Ok, a missing value or a failed read alike, yields the default.
  if (registry.getValue(Hive::CurrentUser, keyOf(section), key.toStdString(), data) != RegStatus::Ok)
    return defaultValue;
  return QString::fromStdString(data);
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  orvelix::platform::Registry registry;
  registry.setValue(Hive::CurrentUser, keyOf(section), key.toStdString(), value.toStdString());
}

}  // namespace orvelix::mlruntime
