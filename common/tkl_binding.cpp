/*
 * Binds the exports of libtkl.so by name with dlsym into a TklApi table. The table is cached in
 * one static Binding and rebuilt whenever libraryGeneration() changes. Loads and frees through
 * LoadLib and FreeLib therefore take effect at the next tklApi() or tklMissingExports() call. An
 * export that does not resolve keeps its failing entry, and its name goes into missing.
 */
#include "common/tkl_binding.h"

#include <dlfcn.h>

#include "common/errores.h"
#include "common/library_loader.h"
#include "common/windows_api.h"

namespace orvelix::common {
namespace {

struct Binding {
  TklApi api;
  // Starts with every name, which is what remains when no library is loaded.
  std::vector<std::string> missing = tklExportNames();
  std::uint64_t generation = 0;
};

// Looks each export up by name in `library` (null: none loaded).
Binding resolve(void* library, std::uint64_t generation) {
  Binding binding;
  binding.generation = generation;
  // With no library, the binding keeps every entry failing and every name missing. It still
  // records the current generation, so it is not resolved again until that changes.
  if (library == nullptr) return binding;
  // Cleared before the lookups, so that missing holds only the names dlsym could not find.
  binding.missing.clear();
#define ORVELIX_TKL_RESOLVE(name)                                           \
  if (void* symbol = dlsym(library, #name))                                 \
    binding.api.name = reinterpret_cast<decltype(binding.api.name)>(symbol); \
  else                                                                      \
    binding.missing.push_back(#name);
  ORVELIX_TKL_EXPORTS(ORVELIX_TKL_RESOLVE)
#undef ORVELIX_TKL_RESOLVE
  return binding;
}

const Binding& currentBinding() {
  static Binding binding;
  // The generation is checked on every call. A difference replaces the whole table, never single
  // entries.
  if (binding.generation != libraryGeneration())
    binding = resolve(loadedLibraryNamed(kTklFileName), libraryGeneration());
  return binding;
}

}  // namespace

const TklApi& tklApi() { return currentBinding().api; }

std::vector<std::string> tklExportNames() {
  std::vector<std::string> names;
#define ORVELIX_TKL_NAME(name) names.push_back(#name);
  ORVELIX_TKL_EXPORTS(ORVELIX_TKL_NAME)
#undef ORVELIX_TKL_NAME
  return names;
}

std::vector<std::string> tklMissingExports() { return currentBinding().missing; }

std::int32_t LoadTklLibrary() {
  const std::int32_t handle = LoadLib(kTklFileName);
  // Per tkl_binding.h, ReportError raises in a program started by a client whose variant raises.
  // In that case the return below is not reached.
  if (handle < 0)
    ReportError(kErrComponentMissing, QStringLiteral("Component or DLL missing"),
                QStringLiteral("Failed to load %1").arg(QLatin1String(kTklFileName)));
  return handle;
}

}  // namespace orvelix::common
