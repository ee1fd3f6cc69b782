# The terrain objects drawn through a recording rasteriser: the walk of the
# draw trees, hiding by mode, tints, back faces, headlights, water, pictures,
# variants, sway and the animation phases.
grolvane_add_test(grolvane_terrain_object_draw_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectDrawTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
