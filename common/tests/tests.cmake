# The support modules in-process, on an offscreen QApplication with libtkl.so beside
# the test executable, and the hub's string tables compiled in.
orvelix_add_qt_gtest(common_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/conversions_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/windows_api_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/prompt_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/errores_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/language_test.cpp
  LIBS orvelix_common orvelix_platform
  TIMEOUT 60 SANITIZE)
set_target_properties(common_test PROPERTIES AUTOMOC ON)
target_compile_definitions(common_test PRIVATE ORVELIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
orvelix_add_string_tables(common_test ${CMAKE_SOURCE_DIR}/hub/strings)

# A program started in a folder without libtkl.so.
orvelix_add_test_program(common-start-helper SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_helper.cpp
                         LIBS orvelix_common orvelix_clientobj)
set_target_properties(common-start-helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/without-tkl)
add_dependencies(common_test common-start-helper)
