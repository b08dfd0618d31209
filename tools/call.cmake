# orvelix-call: client objects from the command line.
add_executable(orvelix-call ${CMAKE_CURRENT_LIST_DIR}/call/orvelix_call.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/call/call_line.cpp)
target_link_libraries(orvelix-call PRIVATE orvelix_clientobj)

orvelix_add_gtest(call_tool_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/call_tool_test.cpp
  LIBS orvelix_clientobj
  TIMEOUT 90)
add_dependencies(call_tool_test orvelix-call clientobj_example)
