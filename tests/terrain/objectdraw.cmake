# The terrain objects drawn through a recording rasteriser: the walk of the
# draw trees, hiding by mode, tints, back faces, headlights, water, pictures,
# variants, sway and the animation phases.
grolvane_add_test(grolvane_terrain_object_draw_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectDrawTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The sample event's objects drawn with the terrain by the OpenGL back end: a
# gate, the wood, the farm and the ford at noon, evening and night.
grolvane_add_test(grolvane_terrain_object_render_tests LABEL terrain DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectRenderTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# The Glide build's terrain objects: projected, or clipped to the view,
# through the recording double of that build's rasteriser.
grolvane_add_test(grolvane_terrain_object_glide_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideObjectDrawTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
