/*
 * Looks up a system information program in the local-machine registry and starts it detached.
 * StartSystemInfo tries the full path value first, then a folder value with MSINFO32.EXE appended.
 */
#include "focuser/system_info.h"

#include <QProcess>
#include <string>

#include "common/text_conversions.h"
#include "platform/registry.h"

namespace orvelix::focuser {
namespace {

using platform::Hive;
using platform::RegStatus;

std::string machineValue(platform::Registry& registry, const char* key, const char* name) {
  std::string value;
  // A failed read counts as missing.
  if (registry.getValue(Hive::LocalMachine, key, name, value) != RegStatus::Ok) return {};
  // Trimming makes a value of only blanks count as missing too.
  return std::string(common::trimBlanks(value));
}

}  // namespace

bool StartSystemInfo() {
  platform::Registry registry;
  std::string path = machineValue(registry, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
  if (path.empty()) {
    const std::string folder = machineValue(registry, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    if (folder.empty()) return false;
    path = folder + "/MSINFO32.EXE";
  }
  return QProcess::startDetached(QString::fromStdString(path), {});
}

}  // namespace orvelix::focuser
