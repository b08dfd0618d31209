#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvelix::platform {
namespace {

// Without HOME, the password database says where our home is. Falling back to a
// shared folder would let another user pre-create our folders there and read or
// replace what we keep in them.
std::string homeDir() {
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found && found->pw_dir && found->pw_dir[0] == '/') return found->pw_dir;
  return {};
}

// An XDG variable is used only when it holds an absolute path.
std::string xdgOr(const char* var, const char* belowHome) {
  const char* value = getenv(var);
  if (value && value[0] == '/') return value;
  const std::string home = homeDir();
  return home.empty() ? std::string() : home + belowHome;
}

std::string orvelixSubdir(const std::string& base) {
  if (base.empty()) return {};
  std::string dir = base + "/orvelix";
  return makeDirs(dir) && ownFolder(dir, FolderAccess::Private) ? dir : std::string();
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

bool ownFolder(const std::string& path, FolderAccess access) {
  struct stat st {};
  if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
  const mode_t othersMayNot = access == FolderAccess::Private ? 077 : 022;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & othersMayNot) == 0;
}

std::string configHome() { return xdgOr("XDG_CONFIG_HOME", "/.config"); }
std::string stateHome() { return xdgOr("XDG_STATE_HOME", "/.local/state"); }
std::string dataHome() { return xdgOr("XDG_DATA_HOME", "/.local/share"); }
std::string cacheHome() { return xdgOr("XDG_CACHE_HOME", "/.cache"); }

// Without $XDG_RUNTIME_DIR (a console login, a cron job, a container), the login
// manager's folder for us when there is one, else a folder below our own cache folder.
// Never a predictable name in a shared folder such as /tmp: another user could create
// it first and watch or replace what we put there, or simply keep us out of it.
std::string runtimeDir() {
  const char* value = getenv("XDG_RUNTIME_DIR");
  if (value && value[0] == '/') {
    makeDirs(value, 0700);
    return value;
  }
  const std::string loginFolder = "/run/user/" + std::to_string(getuid());
  if (ownFolder(loginFolder, FolderAccess::Private)) return loginFolder;
  const std::string cache = cacheHome();
  if (cache.empty()) return {};
  const std::string dir = cache + "/orvelix-runtime";
  return makeDirs(dir) && ownFolder(dir, FolderAccess::Private) ? dir : std::string();
}

std::string orvelixConfigDir() { return orvelixSubdir(configHome()); }
std::string orvelixRuntimeDir() { return orvelixSubdir(runtimeDir()); }
std::string orvelixStateDir() { return orvelixSubdir(stateHome()); }

}  // namespace orvelix::platform
