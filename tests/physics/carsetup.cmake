# Car setup: the readers on hand-built setup files; and the sample car's
# generated setup.
grolvane_add_test(grolvane_physics_carsetup_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarSetupTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_physics_carsetup_data_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarSetupDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
