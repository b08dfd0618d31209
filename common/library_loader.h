// The libraries that LoadLib loaded, for the binding that resolves their exports.
#pragma once
#include <cstdint>
#include <string_view>

namespace orvelix::common {

// The dlopen handle of the first still-loaded library of that file name, or null.
void* loadedLibraryNamed(std::string_view fileName);
// Changes with every successful LoadLib and FreeLib, so a cached resolution knows
// when it may be stale.
std::uint64_t libraryGeneration();

}  // namespace orvelix::common
