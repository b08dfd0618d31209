# Round trips per second of a property get through the C++ client and through
# orvelix-call's script mode, next to a bare Ping of the same program.
orvelix_add_bench(bench-clientobj SOURCES ${CMAKE_CURRENT_LIST_DIR}/clientobj_bench.cpp
                  LIBS orvelix_clientobj orvelix_testing DEPENDS orvelix-call clientobj_example)
target_compile_definitions(bench-clientobj PRIVATE
                           ORVELIX_EXAMPLE_PROGRAM="${CMAKE_BINARY_DIR}/tests/clientobj_example")
