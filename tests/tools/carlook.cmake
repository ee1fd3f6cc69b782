# The sample car's meshes and textures drawn from outside and from the
# driver's eye (frames kept for a person to look at).
grolvane_add_test(grolvane_car_look_tests LABEL tools DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarLookTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
