# The car object on a box car over flat ground under a fake tick: the start
# sequence and its clocks, the step controls and replay commands, the car
# list and unloading, and the camera in its nine views.
grolvane_add_test(grolvane_car_object_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarStartTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CarListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CarCameraTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The step controls and the replay commands with a sound manager that
# records what it is asked to play and stop.
grolvane_pending_except(car_sound_pending audio)
grolvane_add_test(grolvane_car_controls_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarControlsTest.cpp
  LIBS ${car_sound_pending} "$<LINK_GROUP:RESCAN,${GROLVANE_GAME_LIB_LIST}>")
# The car's lights through a recording batcher and its window glass on
# hand-built meshes.
grolvane_add_test(grolvane_car_lights_glass_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarLightsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GlassPaneTest.cpp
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
