/*
 * Test file helpers: randomBytes keeps the low byte of each draw of a Mersenne Twister seeded as
 * given, writeFile truncates and reports the stream's state after closing, and readFile takes the
 * whole file in binary mode.
 */
#include "testing/files.h"

#include <fstream>
#include <iterator>
#include <random>

namespace orvelix::testing {

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(generator() & 0xFF);
  return bytes;
}

bool writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace orvelix::testing
