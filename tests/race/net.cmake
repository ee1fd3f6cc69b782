# grolvane_add_net_test(target [SOCKETS] SOURCES file...): a race test of the
# network layer from this folder's files, linked with the game.
function(grolvane_add_net_test target)
  cmake_parse_arguments(N "SOCKETS" "" "SOURCES" ${ARGN})
  list(TRANSFORM N_SOURCES PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/)
  set(sockets)
  if(N_SOCKETS)
    set(sockets SOCKETS)
  endif()
  grolvane_add_test(${target} LABEL race ${sockets} SOURCES ${N_SOURCES} LIBS ${GROLVANE_GAME_LINK})
endfunction()

# The network layer without sockets: the settings, the address record and the
# fault injector over an in-memory transport.
grolvane_add_net_test(grolvane_net_platform_tests SOURCES NetPlatformTest.cpp)
# Real UDP sockets on 127.0.0.1 and .2 at the test port.
grolvane_add_net_test(grolvane_net_udp_tests SOCKETS SOURCES NetUdpTest.cpp)
# The in-race message layer of a host and two clients in one process, over
# the in-memory transport, each link on a socket of its own.
grolvane_add_net_test(grolvane_net_message_tests SOURCES NetMessageLayerTest.cpp NetLinkDouble.cpp)
# The command channel of a host and three clients in one process over the
# in-memory transport, with the fault injector where datagrams get lost.
grolvane_add_net_test(grolvane_net_command_tests SOURCES CommandChannelTest.cpp NetLinkDouble.cpp)
# The lobby records against hand-made bytes, and the link's lobby protocol
# over the in-memory transport: malformed requests and records.
grolvane_add_net_test(grolvane_net_lobby_tests SOURCES NetLobbyTest.cpp)
# The lobby protocol over real UDP sockets on 127.0.0.1-4 at the test port.
grolvane_add_net_test(grolvane_net_lobby_udp_tests SOCKETS SOURCES NetLobbyUdpTest.cpp)
# The car state exchange of a host and a client in one process, each with
# its own copies of the exchange's globals, over the same link double.
grolvane_add_net_test(grolvane_car_state_exchange_tests SOURCES CarStateExchangeTest.cpp NetLinkDouble.cpp)
