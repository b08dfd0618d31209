include(GoogleTest)

# orvelix_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [TIMEOUT s] [SANITIZE])
# SANITIZE: also run in the sanitizer build of the test command (label "sanitize").
# One GoogleTest executable; every test in it becomes its own CTest entry with a
# time-out, so a hung test fails alone instead of stalling the run.
function(orvelix_add_gtest name)
  cmake_parse_arguments(T "SANITIZE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(labels unit)
  if(T_SANITIZE)
    set(labels sanitize)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvelix_testing GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${labels}
               ENVIRONMENT "ORVELIX_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()
