# Per-user state against another local user: folders, the shared record, the store's modes.
orvelix_add_gtest(private_state_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/private_state_test.cpp
  LIBS orvelix_platform
  TIMEOUT 60
  SANITIZE)
