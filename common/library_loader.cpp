// LoadLib and FreeLib of WindowsAPI: libraries from the program's own folder only.
#include "common/library_loader.h"

#include <dlfcn.h>
#include <map>
#include <string>

#include "common/windows_api.h"
#include "platform/process.h"

namespace orvelix::common {
namespace {

struct LoadedLibrary {
  std::string fileName;
  void* handle;
};

// Keyed by the handle number LoadLib returned; one UI thread uses them.
struct Libraries {
  std::map<std::int32_t, LoadedLibrary> byHandle;
  std::int32_t nextHandle = 1;
  std::uint64_t generation = 0;
};

Libraries& libraries() {
  static Libraries instance;
  return instance;
}

}  // namespace

std::int32_t LoadLib(std::string_view fileName) {
  if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
      fileName.find('\0') != std::string_view::npos)
    return -1;
  const std::string folder = orvelix::platform::ownFolder();
  if (folder.empty()) return -1;
  // A path with a slash: dlopen takes that file and never searches the library path.
  const std::string path = folder + "/" + std::string(fileName);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return -1;
  Libraries& libs = libraries();
  const std::int32_t number = libs.nextHandle++;
  libs.byHandle.emplace(number, LoadedLibrary{std::string(fileName), handle});
  ++libs.generation;
  return number;
}

bool FreeLib(std::int32_t handle) {
  Libraries& libs = libraries();
  auto it = libs.byHandle.find(handle);
  if (it == libs.byHandle.end()) return false;
  void* dl = it->second.handle;
  libs.byHandle.erase(it);
  ++libs.generation;
  return dlclose(dl) == 0;
}

void* loadedLibraryNamed(std::string_view fileName) {
  for (const auto& [number, library] : libraries().byHandle) {
    if (library.fileName == fileName) return library.handle;
  }
  return nullptr;
}

std::uint64_t libraryGeneration() { return libraries().generation; }

}  // namespace orvelix::common
