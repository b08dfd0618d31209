# Renders the filter wheel driver's windows into PNG files for the README
# (scripts/screenshots). It runs the driver in-process, so it sits beside the tests,
# where libtkl.so is linked in.
orvelix_add_test_program(orvelix-filterwheel-screenshots
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_screenshots.cpp
  LIBS orvelix_filterwheel orvelix_testing_hub orvelix_platform Qt6::Test orvelix_testing_screenshots)
add_dependencies(orvelix-filterwheel-screenshots orvelix_tkl_beside_tests orvelix-sim orvelix)
