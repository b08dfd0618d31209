# The pin-by-pin driver's CPU use while it is linked and idle.
orvelix_add_bench(bench-pindriver-idle SOURCES ${CMAKE_CURRENT_LIST_DIR}/pindriver_idle_bench.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/idle_driver.cpp
                  LIBS orvelix_testing_hub orvelix_platform DEPENDS tapperly orvelix orvelix-sim)
