# Round trips per second through the simulator for "step getpos 0" from a raw pty client.
add_executable(bench-sim ${CMAKE_CURRENT_LIST_DIR}/sim_bench.cpp)
target_link_libraries(bench-sim PRIVATE orvelix_testing)
target_compile_definitions(bench-sim PRIVATE ORVELIX_DEFAULT_BIN="${CMAKE_BINARY_DIR}/bin")
set_target_properties(bench-sim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench-sim orvelix-sim)
