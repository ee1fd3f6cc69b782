# The car object on a box car over flat ground under a fake tick: the start
# sequence and its clocks, the step controls and replay commands, the car
# list and unloading, and the camera in its nine views.
grolvane_add_test(grolvane_car_object_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarStartTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CarListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CarCameraTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The step controls and the replay commands with a sound manager that
# records what it is asked to play and stop.
grolvane_add_test(grolvane_car_controls_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarControlsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The car's lights through a recording batcher and its window glass on
# hand-built meshes.
grolvane_add_test(grolvane_car_lights_glass_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarLightsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GlassPaneTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The replay engine on a box car under a fake tick: layouts, recording
# rules, seeks, the catch-up bound and hand-built replay files.
grolvane_add_test(grolvane_car_replay_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReplayEngineTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# A scripted drive of the sample car recorded and played back in place and
# from its file, step for step, with rewind, block steps and seeks.
grolvane_add_test(grolvane_car_replay_determinism_tests LABEL car DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReplayDeterminismTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The ghost car on hand-built ghost files and meshes: the file's checks,
# the mesh, playing, fading, recording and saving through the save helper.
grolvane_add_test(grolvane_car_ghost_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GhostCarTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The car shadow's rasteriser against exact areas.
grolvane_add_test(grolvane_car_shadow_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarShadowTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# Tyre tracks through the recording rasteriser.
grolvane_add_test(grolvane_car_track_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarTracksTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# Dirt stamps on hand-built cached images.
grolvane_add_test(grolvane_car_dirt_tests LABEL car DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarDirtTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample car's lamps at night, its brake lights and its windows before
# and after a break in the sample race, drawn by the OpenGL back end.
grolvane_add_test(grolvane_car_lamps_frame_tests LABEL car DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarLampsFrameTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# The sample car's shadow and tyre tracks after a skid at noon, its dirt
# after a minute at speed and the wiper's clear arc in the windscreen's mud
# after half a minute in rain, drawn by the OpenGL back end.
grolvane_add_test(grolvane_car_traces_frame_tests LABEL car DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarTracesFrameTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
