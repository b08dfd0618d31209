# Round trips of a command and its reply over a pty: the serial stand-in against a
# raw read/write loop on the same pty.
add_executable(bench-pty ${CMAKE_CURRENT_LIST_DIR}/pty_bench.cpp)
target_link_libraries(bench-pty PRIVATE orvelix_platform)
set_target_properties(bench-pty PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
