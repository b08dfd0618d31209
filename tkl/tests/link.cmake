# Port link, sharing across processes, exchange and support services.

# A process that loads libtkl.so and plays a hub or a driver from its command line,
# so tests run the library in real separate processes.
orvelix_add_test_program(tkl-actor SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_actor.cpp LIBS tkl)

set(LINK_TEST_DEPS tkl-actor orvelix-sim)
foreach(part exchange sharing lock datagram support bad_input discovery)
  orvelix_add_gtest(tkl_link_${part}_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_${part}_test.cpp
    LIBS tkl orvelix_platform
    TIMEOUT 120 SANITIZE)
  add_dependencies(tkl_link_${part}_test ${LINK_TEST_DEPS})
endforeach()
