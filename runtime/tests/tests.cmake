# The flash programmer against the simulator's boot assistant.
orvelix_add_gtest(runtime_flashprog_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/flashprog_test.cpp
  LIBS orvelix_flashprog tkl
  TIMEOUT 60 SANITIZE)
add_dependencies(runtime_flashprog_test orvelix-sim)

# Client objects over D-Bus: an example driver program of the tests' own, served on a
# private bus and driven through the C++ client and orvelix-call.
orvelix_add_test_program(clientobj_example
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clientobj_example.cpp
  LIBS orvelix_clientobj_server Qt6::Widgets)
orvelix_add_gtest(runtime_clientobj_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clientobj_server_test.cpp
  LIBS orvelix_clientobj
  TIMEOUT 90 SANITIZE)
add_dependencies(runtime_clientobj_test clientobj_example orvelix-call)

orvelix_add_gtest(runtime_clientobj_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clientobj_text_test.cpp
  LIBS orvelix_clientobj
  TIMEOUT 30 SANITIZE)

orvelix_add_gtest(runtime_ascom_profile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ascom_profile_test.cpp
  LIBS orvelix_ascom
  TIMEOUT 30 SANITIZE)
