# Firmware upload of a 200 KB image to the simulator, against its floor of mandated waits.
add_executable(bench-tkl-fw ${CMAKE_CURRENT_LIST_DIR}/tkl_fw_bench.cpp)
target_link_libraries(bench-tkl-fw PRIVATE tkl orvelix_testing)
target_compile_definitions(bench-tkl-fw PRIVATE ORVELIX_DEFAULT_BIN="${CMAKE_BINARY_DIR}/bin")
set_target_properties(bench-tkl-fw PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(bench-tkl-fw orvelix-sim)
