# Firmware upload of a 200 KB image to the simulator, against its floor of mandated waits.
orvelix_add_bench(bench-tkl-fw SOURCES ${CMAKE_CURRENT_LIST_DIR}/tkl_fw_bench.cpp
                  LIBS tkl orvelix_testing DEPENDS orvelix-sim)
