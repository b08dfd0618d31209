# Round trips of a command and its reply over a pty: the serial stand-in against a
# raw read/write loop on the same pty.
orvelix_add_bench(bench-pty SOURCES ${CMAKE_CURRENT_LIST_DIR}/pty_bench.cpp LIBS orvelix_platform)
