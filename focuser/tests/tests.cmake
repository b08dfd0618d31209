# The focuser driver in-process, as the MAIN build, on the offscreen platform (prompts
# answered by themselves). focuser_logic_test: without a controller; focuser_test:
# against the simulator and a hub process.
orvelix_add_qt_gtest(focuser_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logic_test.cpp ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
  LIBS orvelix_focuser orvelix_focuser_main_port orvelix_testing_hub orvelix_platform Qt6::Test
  TIMEOUT 60 SANITIZE)

orvelix_add_qt_gtest(focuser_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_test.cpp ${CMAKE_CURRENT_LIST_DIR}/windows_device_test.cpp
  LIBS orvelix_focuser orvelix_focuser_main_port orvelix_testing_hub orvelix_platform Qt6::Test
  TIMEOUT 120)
add_dependencies(focuser_test orvelix orvelix-sim orvelix-call)
