# Registry store: stored hives, the live USB view, COM names; real files and processes.
add_executable(registry_child ${CMAKE_CURRENT_LIST_DIR}/registry_child.cpp)
set_target_properties(registry_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(registry_child PRIVATE orvelix_platform SQLite::SQLite3)

orvelix_add_gtest(registry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_store_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_failure_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_concurrency_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_usb_view_test.cpp
  LIBS orvelix_platform
  TIMEOUT 180
  SANITIZE)
add_dependencies(registry_test registry_child)
