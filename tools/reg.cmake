# orvelix-reg: the registry tool.
add_executable(orvelix-reg ${CMAKE_CURRENT_LIST_DIR}/orvelix_reg.cpp)
target_link_libraries(orvelix-reg PRIVATE orvelix_platform)

orvelix_add_gtest(reg_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/reg_tool_test.cpp
  LIBS orvelix_platform
  TIMEOUT 60)
add_dependencies(reg_tool_test orvelix-reg)
