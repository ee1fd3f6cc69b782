# The visual configuration and the moving parts on hand-built meshes: keys,
# variants and modes, pivots, weights, light tables, refusals, dirt tables,
# and the posed and restored vertices of every group.
grolvane_add_test(grolvane_car_visual_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarVisualTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CarPartsTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample car in every figure pair and outfit colour: meshes, textures and
# the visual configuration on an OpenGL context, in the data folder.
grolvane_add_test(grolvane_car_visual_data_tests LABEL car DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarVisualDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The moving parts in the sample race, drawn: both locks inside and out, the
# wipers in heavy rain, the head turned while reversing, two outfits.
grolvane_add_test(grolvane_car_parts_frame_tests LABEL car DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarPartsFrameTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
