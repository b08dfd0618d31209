# The filter wheel driver: how long after a client's request the wheel stands at the
# slot, and how much the driver adds to the motor's own travel.
orvelix_add_bench(bench-filterwheel SOURCES ${CMAKE_CURRENT_LIST_DIR}/filterwheel_bench.cpp
                  LIBS orvelix_testing_hub orvelix_clientobj orvelix_platform DEPENDS carrowin orvelix orvelix-sim)
