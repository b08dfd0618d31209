# Registry store: stored hives, the live USB view, COM names; real files and processes.
orvelix_add_test_program(registry_child SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_child.cpp
                         LIBS orvelix_platform SQLite::SQLite3)

orvelix_add_gtest(registry_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_store_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_failure_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_concurrency_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/registry_usb_view_test.cpp
  LIBS orvelix_platform SQLite::SQLite3
  TIMEOUT 180
  SANITIZE)
add_dependencies(registry_test registry_child)
