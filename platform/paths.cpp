#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelix::platform {
namespace {

std::string homeDir() {
  const char* home = getenv("HOME");
  return home && *home ? home : "/tmp";
}

// An XDG variable is used only when it holds an absolute path.
std::string xdgOr(const char* var, const std::string& fallback) {
  const char* value = getenv(var);
  if (value && value[0] == '/') return value;
  return fallback;
}

std::string orvelixSubdir(const std::string& base) {
  if (base.empty()) return {};
  std::string dir = base + "/orvelix";
  return makeDirs(dir) ? dir : std::string();
}

}  // namespace

bool makeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string configHome() { return xdgOr("XDG_CONFIG_HOME", homeDir() + "/.config"); }
std::string stateHome() { return xdgOr("XDG_STATE_HOME", homeDir() + "/.local/state"); }
std::string dataHome() { return xdgOr("XDG_DATA_HOME", homeDir() + "/.local/share"); }

// The fallback name in /tmp is predictable, so another user could create it first
// and watch or replace what we put there; it is used only when it is a real folder
// of ours that nobody else can enter.
std::string runtimeDir() {
  const char* value = getenv("XDG_RUNTIME_DIR");
  if (value && value[0] == '/') {
    makeDirs(value, 0700);
    return value;
  }
  std::string dir = "/tmp/orvelix-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return {};
  return dir;
}

std::string orvelixConfigDir() { return orvelixSubdir(configHome()); }
std::string orvelixRuntimeDir() { return orvelixSubdir(runtimeDir()); }
std::string orvelixStateDir() { return orvelixSubdir(stateHome()); }

}  // namespace orvelix::platform
