// CRC-32 (the polynomial of zip and PNG), so tests can compare stored images with files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvelix::sim {

uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace orvelix::sim
