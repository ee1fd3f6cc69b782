# The gate tracker over hand-built event lists, and the best checkpoint
# times with their best-time file.
grolvane_add_test(grolvane_race_tracker_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CheckpointTrackerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

grolvane_add_test(grolvane_race_record_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CheckpointRecordTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
