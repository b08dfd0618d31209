# Serial port, shared record, port duplication, clock and process helpers.
# Helper programs run as separate processes beside the test executable.
foreach(helper io_record_user io_port_owner io_port_client io_show_env)
  orvelix_add_test_program(${helper} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${helper}.cpp
                           LIBS orvelix_platform)
endforeach()

orvelix_add_gtest(io_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/io_serial_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/io_shared_record_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/io_handle_server_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/io_process_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/io_clock_test.cpp
  LIBS orvelix_platform
  TIMEOUT 60
  SANITIZE)
add_dependencies(io_tests io_record_user io_port_owner io_port_client io_show_env)
