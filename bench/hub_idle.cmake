# The hub's CPU use while it supervises the simulator, idle.
orvelix_add_bench(bench-hub-idle SOURCES ${CMAKE_CURRENT_LIST_DIR}/hub_idle_bench.cpp
                  LIBS orvelix_testing_hub DEPENDS orvelix orvelix-sim)
