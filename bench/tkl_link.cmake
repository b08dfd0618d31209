# StepperGetPos-like exchanges per second through the library against the simulator:
# one process, then seven at once, next to the floor of the two mandated 1 ms waits.
orvelix_add_bench(bench-tkl-link SOURCES ${CMAKE_CURRENT_LIST_DIR}/tkl_link_bench.cpp
                  LIBS tkl orvelix_testing orvelix_platform DEPENDS orvelix-sim)
