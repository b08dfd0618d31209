# A client of the focuser driver: Position gets per second beside a bare Ping, and the
# delay from the motor's arrival to IsMoving false.
orvelix_add_bench(bench-focuser SOURCES ${CMAKE_CURRENT_LIST_DIR}/focuser_bench.cpp
                  LIBS orvelix_testing_hub orvelix_clientobj orvelix_platform
                  DEPENDS focuser orvelix orvelix-sim)
