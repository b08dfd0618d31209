# Registry store throughput: one process, then seven writer and seven reader processes.
add_executable(bench-registry ${CMAKE_CURRENT_LIST_DIR}/registry_bench.cpp)
target_link_libraries(bench-registry PRIVATE orvelix_platform)
set_target_properties(bench-registry PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
