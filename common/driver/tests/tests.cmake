# The drivers' common frame: a driver program of the tests' own on a private bus.
orvelix_add_test_program(driver_frame_example
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_example.cpp
  LIBS orvelix_driver_common)
orvelix_add_qt_gtest(driver_common_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/driver_frame_test.cpp
  LIBS orvelix_driver_common orvelix_ascom orvelix_clientobj
  TIMEOUT 60 SANITIZE)
add_dependencies(driver_common_test driver_frame_example)
