include(GoogleTest)

# orvelix_add_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [TIMEOUT s] [SANITIZE])
# SANITIZE: also run in the sanitizer build of the test command (label "sanitize").
# One GoogleTest executable; every test in it becomes its own CTest entry with a
# time-out, so a hung test fails alone instead of stalling the run.
function(orvelix_add_gtest name)
  _orvelix_add_gtest_with_main(${name} GTest::gtest_main ${ARGN})
endfunction()

# orvelix_add_qt_gtest(NAME SOURCES ... LIBS ... [TIMEOUT s] [SANITIZE])
# The same for in-process Qt tests: one QApplication on the offscreen platform, message
# boxes answered by themselves (ORVELIX_PROMPTS=auto; see testing/prompt_log.h to read
# them), and libtkl.so beside the test executable, where LoadLib looks for it.
function(orvelix_add_qt_gtest name)
  _orvelix_add_gtest_with_main(${name} orvelix_testing_qt ${ARGN})
  add_dependencies(${name} orvelix_tkl_beside_tests)
endfunction()

function(_orvelix_add_gtest_with_main name main)
  cmake_parse_arguments(T "SANITIZE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(labels unit)
  if(T_SANITIZE)
    set(labels sanitize)
    set_property(GLOBAL APPEND PROPERTY ORVELIX_SANITIZE_TARGETS ${name})
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvelix_testing ${main} GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${labels}
               ENVIRONMENT "ORVELIX_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# orvelix_add_test_program(NAME SOURCES ... LIBS ...)
# A program that tests start as a separate process; it sits beside the test
# executables (found with testBinPath()) and finds libtkl.so in the build's bin folder.
function(orvelix_add_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH ${CMAKE_BINARY_DIR}/bin)
endfunction()

# orvelix_add_bench(NAME SOURCES ... LIBS ... [DEPENDS targets])
# A benchmark program in build/bench; ORVELIX_DEFAULT_BIN names the deliverables'
# folder so it finds orvelix-sim when run by hand.
function(orvelix_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_compile_definitions(${name} PRIVATE ORVELIX_DEFAULT_BIN="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                           BUILD_RPATH ${CMAKE_BINARY_DIR}/bin)
  if(B_DEPENDS)
    add_dependencies(${name} ${B_DEPENDS})
  endif()
endfunction()
