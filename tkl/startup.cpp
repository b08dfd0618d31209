// The per-user start-up list: the Run value in the registry and, so that the program
// really starts with the desktop session, an XDG autostart entry beside it.
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/registry.h"
#include "tkl/export_guard.h"
#include "tkl/tkl.h"

namespace {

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

std::string AutostartDir() { return orvelix::platform::configHome() + "/autostart"; }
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

bool WriteDesktopEntry(const char* name, const char* commandLine) {
  if (!orvelix::platform::makeDirs(AutostartDir(), 0700)) return false;
  std::string path = DesktopEntryPath(name);
  std::string temp = path + ".tmp";
  std::string text = "[Desktop Entry]\nType=Application\nName=" + NameValue(name) +
                     "\nExec=" + ExecValue(commandLine) + "\nX-GNOME-Autostart-enabled=true\n";
  FILE* file = std::fopen(temp.c_str(), "w");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fclose(file) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

extern "C" int32_t AddToStartup(const char* name, const char* commandLine) {
  if (!UsableName(name) || commandLine == nullptr) return -1;
  return tkl::Guarded(-1, [&] {
    Registry registry;
    if (registry.setValue(Hive::CurrentUser, kRunKey, name, commandLine) != RegStatus::Ok) return -1;
    return WriteDesktopEntry(name, commandLine) ? 0 : -1;
  });
}

extern "C" int32_t RemoveFromStartup(const char* name) {
  if (!UsableName(name)) return -1;
  return tkl::Guarded(-1, [&] {
    Registry registry;
    unlink(DesktopEntryPath(name).c_str());  // both go, whichever of them exists
    return registry.deleteValue(Hive::CurrentUser, kRunKey, name) == RegStatus::Ok ? 0 : -1;
  });
}
