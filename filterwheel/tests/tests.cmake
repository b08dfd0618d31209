# The filter wheel driver in-process on the offscreen platform (prompts answered by
# themselves). filterwheel_logic_test: start-up and settings without a controller;
# filterwheel_test: the driver against the simulator and the hub as real processes.
orvelix_add_qt_gtest(filterwheel_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hand_box_test.cpp
  LIBS orvelix_filterwheel orvelix_testing_hub orvelix_platform Qt6::Test
  TIMEOUT 60 SANITIZE)

orvelix_add_qt_gtest(filterwheel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stepper_wheel_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/index_wheel_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hand_box_with_controller_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/calibration_test.cpp
  LIBS orvelix_filterwheel orvelix_testing_hub orvelix_platform Qt6::Test
  TIMEOUT 120)
add_dependencies(filterwheel_test orvelix orvelix-sim)

# The driver whose calibration window a user works through, as a process of its own.
orvelix_add_test_program(filterwheel_teacher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/teacher.cpp
  LIBS orvelix_filterwheel Qt6::Test)
add_dependencies(filterwheel_teacher orvelix_tkl_beside_tests)
