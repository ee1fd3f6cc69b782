# Frames of the sample event in four weathers and at night, with the fog's
# hold on the distant ground.
grolvane_add_test(grolvane_race_weather_tests LABEL race DISPLAY DATA TIMEOUT 600
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WeatherFramesTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
