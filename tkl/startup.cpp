// The per-user start-up list: the Run value in the registry and, so that the program
// really starts with the desktop session, an XDG autostart entry beside it.
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/private_file.h"
#include "platform/registry.h"
#include "tkl/export_guard.h"
#include "tkl/tkl.h"

namespace {

using orvelix::platform::FolderAccess;
using orvelix::platform::Hive;
using orvelix::platform::RegStatus;
using orvelix::platform::Registry;

constexpr std::string_view kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The name becomes a file name: nothing that could leave the autostart folder.
bool UsableName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  std::string_view n(name);
  return n != "." && n != ".." && n.find('/') == std::string_view::npos;
}

std::string AutostartDir() {
  const std::string home = orvelix::platform::configHome();
  return home.empty() ? std::string() : home + "/autostart";
}
std::string DesktopEntryPath(const char* name) { return AutostartDir() + "/" + name + ".desktop"; }

// Exec= takes the command line with the desktop-entry escapes: "\\" for a backslash
// (quoted Windows-style paths survive) and "%%" for a percent sign.
std::string ExecValue(std::string_view commandLine) {
  std::string out;
  for (char c : commandLine) {
    if (c == '\\') out += "\\\\\\\\";
    else if (c == '%') out += "%%";
    else if (c == '\n' || c == '\r') out += ' ';
    else out += c;
  }
  return out;
}

std::string NameValue(std::string_view name) {
  std::string out;
  for (char c : name) out += (c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

std::string DesktopEntryText(const char* name, const char* commandLine) {
  return "[Desktop Entry]\nType=Application\nName=" + NameValue(name) + "\nExec=" + ExecValue(commandLine) +
         "\nX-GNOME-Autostart-enabled=true\n";
}

// The folder must be ours and closed to other users' writes: otherwise whoever may
// write there could swap the entry for one that runs their program at our login.
bool WriteDesktopEntry(const char* name, const char* commandLine) {
  const std::string dir = AutostartDir();
  if (dir.empty() || !orvelix::platform::makeDirs(dir, 0700) ||
      !orvelix::platform::ownFolder(dir, FolderAccess::OthersMayRead))
    return false;
  return orvelix::platform::putPrivateFile(DesktopEntryPath(name), DesktopEntryText(name, commandLine), true);
}

}  // namespace

// Both the Run value and the desktop entry, or neither: when the entry cannot be
// written, the value goes back to what it was.
extern "C" int32_t AddToStartup(const char* name, const char* commandLine) {
  if (!UsableName(name) || commandLine == nullptr) return -1;
  return tkl::Guarded(-1, [&] {
    Registry registry;
    std::string previous;
    const bool listed = registry.getValue(Hive::CurrentUser, kRunKey, name, previous) == RegStatus::Ok;
    if (registry.setValue(Hive::CurrentUser, kRunKey, name, commandLine) != RegStatus::Ok) return -1;
    if (WriteDesktopEntry(name, commandLine)) return 0;
    if (listed) registry.setValue(Hive::CurrentUser, kRunKey, name, previous);
    else registry.deleteValue(Hive::CurrentUser, kRunKey, name);
    return -1;
  });
}

extern "C" int32_t RemoveFromStartup(const char* name) {
  if (!UsableName(name)) return -1;
  return tkl::Guarded(-1, [&] {
    Registry registry;
    if (!AutostartDir().empty()) unlink(DesktopEntryPath(name).c_str());  // both go, whichever exists
    return registry.deleteValue(Hive::CurrentUser, kRunKey, name) == RegStatus::Ok ? 0 : -1;
  });
}
