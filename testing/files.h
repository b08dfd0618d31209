// Files for tests: images of random bytes, written and read back whole.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvelix::testing {

// `size` bytes from a generator seeded with `seed`: the same bytes for the same seed.
std::string randomBytes(std::size_t size, unsigned seed);
// Creates or replaces the file; false when it could not be written whole.
bool writeFile(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace orvelix::testing
