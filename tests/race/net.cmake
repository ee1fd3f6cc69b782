# The network layer without sockets: the settings, the address record and the
# fault injector over an in-memory transport.
grolvane_add_test(grolvane_net_platform_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetPlatformTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# Real UDP sockets on 127.0.0.1 and .2 at the test port.
grolvane_add_test(grolvane_net_udp_tests LABEL race RESOURCE_LOCK grolvane_net
  ENV "GROLVANE_NET_PORT=27512"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetUdpTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
