# The announcer's phrase choice against a recording sound seam.
grolvane_add_test(grolvane_race_speech_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpeechPickerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The computer driver's step on an in-memory height map, its configuration
# and navigation files in a scratch folder.
grolvane_add_test(grolvane_race_ai_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AiDriverTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The network terrain's shipped driver parameters, rally path and next-hop
# table.
grolvane_add_test(grolvane_race_ai_data_tests LABEL race DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AiDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample event raced with the real race sounds on the loopback device:
# the navigator's calls and the judge's comments, "announcer-run.wav".
grolvane_add_test(grolvane_race_announcer_run_tests LABEL race DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnnouncerRunTest.cpp ${CMAKE_SOURCE_DIR}/tests/audio/MixSupport.cpp
  LIBS ${GROLVANE_GAME_LINK})
target_include_directories(grolvane_race_announcer_run_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/audio)
# The computer driver laps the sample course on its own against the scripted
# driver's time.
grolvane_add_test(grolvane_race_ai_course_tests LABEL race DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AiCourseTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# Both computer players lap the network rally against the scripted driver's
# time; an overturned one rights itself and drives on, one past its gate
# turns back for it; two side by side among four cars keep their pace.
grolvane_add_test(grolvane_race_ai_rally_tests LABEL race DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AiRallyTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
