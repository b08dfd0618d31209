# The flash programmer against the simulator's boot assistant.
orvelix_add_gtest(runtime_flashprog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashprog_test.cpp
  LIBS orvelix_flashprog tkl
  TIMEOUT 60 SANITIZE)
add_dependencies(runtime_flashprog_test orvelix-sim)
