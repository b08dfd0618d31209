# orvelix-sim: the controller behind a pseudo-terminal, used by tests and the demo.
file(GLOB SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM SIM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp)

# The simulator's logic as a library, so tests of pure parts link it without a process.
add_library(orvelix_sim_core STATIC ${SIM_SOURCES})
target_include_directories(orvelix_sim_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(orvelix_sim_core PUBLIC orvelix_platform)

add_executable(orvelix-sim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(orvelix-sim PRIVATE orvelix_sim_core)

include(${CMAKE_CURRENT_LIST_DIR}/tests/tests.cmake OPTIONAL)
