# StepperGetPos-like exchanges per second through the library against the simulator:
# one process, then seven at once, next to the floor of the two mandated 1 ms waits.
add_executable(bench-tkl-link ${CMAKE_CURRENT_LIST_DIR}/tkl_link_bench.cpp)
target_link_libraries(bench-tkl-link PRIVATE tkl orvelix_testing)
target_compile_definitions(bench-tkl-link PRIVATE ORVELIX_DEFAULT_BIN="${CMAKE_BINARY_DIR}/bin")
set_target_properties(bench-tkl-link PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                                BUILD_RPATH ${CMAKE_BINARY_DIR}/bin)
add_dependencies(bench-tkl-link orvelix-sim)
