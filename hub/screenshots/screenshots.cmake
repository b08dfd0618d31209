# Renders the hub's windows into PNG files for the README (scripts/screenshots). It runs
# the hub in-process, so it sits beside the tests, where libtkl.so is linked in.
orvelix_add_test_program(orvelix-hub-screenshots
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_screenshots.cpp
  LIBS orvelix_hub orvelix_testing orvelix_platform Qt6::Test orvelix_testing_screenshots)
add_dependencies(orvelix-hub-screenshots orvelix_tkl_beside_tests orvelix-sim)
