# The pin-by-pin driver in-process on the offscreen platform (prompts answered by
# themselves). pindriver_logic_test: its arithmetic, settings and windows without a
# controller; pindriver_test: against the simulator through a hub process.
orvelix_add_qt_gtest(pindriver_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/logic_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  LIBS orvelix_pindriver orvelix_platform orvelix_testing_hub Qt6::Test
  TIMEOUT 60 SANITIZE)
add_dependencies(pindriver_logic_test tapperly)

orvelix_add_qt_gtest(pindriver_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_test.cpp
  LIBS orvelix_pindriver orvelix_platform orvelix_testing_hub Qt6::Test
  TIMEOUT 120)
add_dependencies(pindriver_test orvelix orvelix-sim)
