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
# The in-race message layer of a host and two clients in one process, over
# the in-memory transport, each link on a socket of its own.
grolvane_add_test(grolvane_net_message_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetMessageLayerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NetLinkDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The command channel of a host and three clients in one process over the
# in-memory transport, with the fault injector where datagrams get lost.
grolvane_add_test(grolvane_net_command_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandChannelTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NetLinkDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The lobby records against hand-made bytes, and the link's lobby protocol
# over the in-memory transport: malformed requests and records.
grolvane_add_test(grolvane_net_lobby_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetLobbyTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The lobby protocol over real UDP sockets on 127.0.0.1-4 at the test port.
grolvane_add_test(grolvane_net_lobby_udp_tests LABEL race RESOURCE_LOCK grolvane_net
  ENV "GROLVANE_NET_PORT=27512"
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetLobbyUdpTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The car state exchange of a host and a client in one process, each with
# its own copies of the exchange's globals, over the same link double.
grolvane_add_test(grolvane_car_state_exchange_tests LABEL race
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarStateExchangeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NetLinkDouble.cpp
  LIBS ${GROLVANE_GAME_LINK})
