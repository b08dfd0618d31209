# Renders the focuser's windows into PNG files for the README (scripts/screenshots). The
# driver runs in-process beside a hub process and the simulator.
orvelix_add_test_program(orvelix-focuser-screenshots
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_screenshots.cpp
  LIBS orvelix_focuser orvelix_focuser_main_port orvelix_testing_hub orvelix_platform Qt6::Test orvelix_testing_screenshots)
add_dependencies(orvelix-focuser-screenshots orvelix_tkl_beside_tests orvelix orvelix-sim)
