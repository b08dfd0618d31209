# The multi-language runtime: string service, notification objects, its own settings.
add_library(orvelix_mlruntime STATIC
  ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_settings.cpp)
set_target_properties(orvelix_mlruntime PROPERTIES AUTOMOC ON)
target_include_directories(orvelix_mlruntime PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvelix_mlruntime PUBLIC Qt6::Core PRIVATE orvelix_platform)

# Checks a program's string tables while it builds (orvelix_add_string_tables).
add_executable(orvelix-string-table-check ${CMAKE_CURRENT_LIST_DIR}/string_table_check.cpp)
target_link_libraries(orvelix-string-table-check PRIVATE orvelix_mlruntime)
set_target_properties(orvelix-string-table-check PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/buildtools)
