# The focuser driver's hand box: its CPU use while it is linked and idle.
orvelix_add_bench(bench-focuser-idle SOURCES ${CMAKE_CURRENT_LIST_DIR}/focuser_idle_bench.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/idle_driver.cpp
                  LIBS orvelix_testing_hub orvelix_platform DEPENDS focuser orvelix orvelix-sim)
