# Device command set and firmware transfer.

# Pure arithmetic, compiled in directly: the library keeps these symbols hidden.
orvelix_add_gtest(tkl_commands_math_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_temperature_math_test.cpp
          ${CMAKE_SOURCE_DIR}/tkl/temperature_window.cpp
  TIMEOUT 30 SANITIZE)
orvelix_add_gtest(tkl_firmware_chunk_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_chunk_test.cpp ${CMAKE_SOURCE_DIR}/tkl/chunk.cpp
  TIMEOUT 30 SANITIZE)

# The library against a running simulator, this test process being the hub.
orvelix_add_gtest(tkl_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_device_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/commands_temperature_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/commands_version_test.cpp
  LIBS tkl
  TIMEOUT 60 SANITIZE)
orvelix_add_test_program(tkl_first_temperature
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands_first_temperature.cpp LIBS tkl)
add_dependencies(tkl_commands_test tkl_first_temperature orvelix-sim)

orvelix_add_gtest(tkl_firmware_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_transfer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/firmware_flash_at_test.cpp
  LIBS tkl orvelix_sim_core
  TIMEOUT 120 SANITIZE)
add_dependencies(tkl_firmware_test orvelix-sim)
