# The sample car driven through the sample event as a race and drawn in the
# order of the game's frame: dust on the dry track, the splash of the ford,
# and the barrels and gate post it knocked over, before and after.
grolvane_add_test(grolvane_car_drive_frame_tests LABEL car DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarDriveFramesTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
