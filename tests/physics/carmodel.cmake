# Car model files: the readers on hand-built files; and the sample car's
# generated model read and set up.
grolvane_add_test(grolvane_physics_carmodel_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarModelFilesTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_physics_carmodel_data_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarModelDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
