# The sample race through the engine with the sample car, drawn by the OpenGL
# back end: the car settled on the plain and on the track, every camera view
# standing and driving, each beside the same view without the car.
grolvane_add_test(grolvane_car_race_frame_tests LABEL car DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarRaceFrameTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
