# One machine of a LAN race in a process of its own (LanPeer.cpp): the whole
# race tests start several of them on 127.0.0.1-4.
add_executable(grolvane_lan_peer ${CMAKE_CURRENT_LIST_DIR}/LanPeer.cpp)
target_link_libraries(grolvane_lan_peer PRIVATE grolvane_render_artifacts ${GROLVANE_GAME_LINK}
                      grolvane_keep_libraries GTest::gtest)
target_include_directories(grolvane_lan_peer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# A test of peer processes started at the tests' own port, one at a time
# (the grolvane_net lock), with the processors its peers keep busy reserved
# for them beside the rest of the suite. Its timeout covers each of its races
# reaching the harness's own limit (840 s a race).
function(grolvane_add_lan_race_test target source processors races)
  math(EXPR timeout "${races} * 900")
  math(EXPR cost "${races} * 100")
  grolvane_add_test(${target} LABEL race DISPLAY DATA SOCKETS TIMEOUT ${timeout} PROCESSORS ${processors} COST ${cost}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${source}
    LIBS ${GROLVANE_GAME_LINK})
  target_compile_definitions(${target} PRIVATE GROLVANE_LAN_PEER="$<TARGET_FILE:grolvane_lan_peer>")
  add_dependencies(${target} grolvane_lan_peer)
endfunction()
# The LAN race of four peer processes on 127.0.0.1-4 (LanRaceTest.cpp), and
# two of them drawing under X.
grolvane_add_lan_race_test(grolvane_race_lan_tests LanRaceTest.cpp 4 2)
# Two people and the host's two computer players, the host's camera on a
# bot (LanBotRaceTest.cpp).
grolvane_add_lan_race_test(grolvane_race_lan_bot_tests LanBotRaceTest.cpp 2 1)
# A peer stopped by SIGINT or SIGTERM ends cleanly (LanPeerStopTest.cpp).
grolvane_add_lan_race_test(grolvane_race_lan_peer_stop_tests LanPeerStopTest.cpp 1 1)
