# The hub's firmware upload (its chunk phase) against the library's own, in one run.
orvelix_add_bench(bench-hub-upgrade SOURCES ${CMAKE_CURRENT_LIST_DIR}/hub_upgrade_bench.cpp
                  LIBS orvelix_hub orvelix_testing DEPENDS orvelix-sim tkl)
# The hub loads libtkl.so from its program's folder.
add_custom_command(TARGET bench-hub-upgrade POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ../bin/libtkl.so ${CMAKE_BINARY_DIR}/bench/libtkl.so VERBATIM)
