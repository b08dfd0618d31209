# Round trips per second through the simulator for "step getpos 0" from a raw pty client.
orvelix_add_bench(bench-sim SOURCES ${CMAKE_CURRENT_LIST_DIR}/sim_bench.cpp
                  LIBS orvelix_testing DEPENDS orvelix-sim)
