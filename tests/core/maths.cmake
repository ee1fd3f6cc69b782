# Maths, random numbers, the frame clock and the section and key reader.
grolvane_add_test(grolvane_maths_tests LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MathsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameClockTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CfgReaderTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
