# The car state record of network races: its bytes and its quantisation.
grolvane_add_test(grolvane_physics_state_packet_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarStatePacketTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
