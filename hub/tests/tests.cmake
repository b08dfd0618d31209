# The hub in-process on the offscreen platform (prompts answered by themselves).
# hub_logic_test: its pure parts and windows alone; hub_test: start-up, the window, the
# configuration and the firmware upgrade against the simulator.
orvelix_add_qt_gtest(hub_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/notification_area_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_logic_test.cpp
  LIBS orvelix_hub Qt6::Test
  TIMEOUT 60 SANITIZE)

orvelix_add_qt_gtest(hub_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/firmware_upgrade_test.cpp
  LIBS orvelix_hub orvelix_platform Qt6::Test
  TIMEOUT 120)
add_dependencies(hub_test orvelix orvelix-sim tkl-actor io_show_env)
