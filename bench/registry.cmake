# Registry store throughput: one process, then seven writer and seven reader processes.
orvelix_add_bench(bench-registry SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_bench.cpp
                  LIBS orvelix_platform)
