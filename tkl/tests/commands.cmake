# Device command set and firmware transfer.

# Pure arithmetic, compiled in directly: the library keeps these symbols hidden.
orvelix_add_gtest(tkl_commands_math_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_temperature_math_test.cpp
          ${CMAKE_SOURCE_DIR}/tkl/temperature_window.cpp
  TIMEOUT 30 SANITIZE)
orvelix_add_gtest(tkl_firmware_chunk_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_chunk_test.cpp ${CMAKE_SOURCE_DIR}/tkl/chunk.cpp
  TIMEOUT 30 SANITIZE)
