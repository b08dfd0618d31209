# Port link, sharing across processes, exchange and support services.

# A process that loads libtkl.so and plays a hub or a driver from its command line,
# so tests run the library in real separate processes.
add_executable(tkl-actor ${CMAKE_CURRENT_LIST_DIR}/link_actor.cpp)
target_link_libraries(tkl-actor PRIVATE tkl)
set_target_properties(tkl-actor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH ${CMAKE_BINARY_DIR}/bin)

set(LINK_TEST_DEPS tkl-actor orvelix-sim)
foreach(part exchange sharing lock datagram support bad_input discovery)
  orvelix_add_gtest(tkl_link_${part}_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_${part}_test.cpp
    LIBS tkl orvelix_platform
    TIMEOUT 120 SANITIZE)
  add_dependencies(tkl_link_${part}_test ${LINK_TEST_DEPS})
endforeach()
