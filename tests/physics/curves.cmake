# Curves: evaluation and the ".fv" reader on hand-built files; and the sample
# car's generated curve files.
grolvane_add_test(grolvane_physics_curve_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CurveTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_physics_curve_data_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CurveDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
