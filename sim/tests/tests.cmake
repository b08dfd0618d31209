# The simulator's tests: the simulator runs as a real process behind a real pty.
add_library(orvelix_sim_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/pty_client.cpp
                                            ${CMAKE_CURRENT_LIST_DIR}/sim_checks.cpp)
target_include_directories(orvelix_sim_test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvelix_sim_test_support PUBLIC orvelix_testing orvelix_platform)

file(GLOB SIM_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sim_*_test.cpp)
foreach(source ${SIM_TESTS})
  get_filename_component(name ${source} NAME_WE)
  orvelix_add_gtest(${name}
    SOURCES ${source}
    LIBS orvelix_sim_test_support orvelix_sim_core orvelix_platform
    TIMEOUT 60 SANITIZE)
  add_dependencies(${name} orvelix-sim)
endforeach()
