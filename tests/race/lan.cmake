# One machine of a LAN race in a process of its own (LanPeer.cpp): the whole
# race tests start several of them on 127.0.0.1-4.
add_executable(grolvane_lan_peer ${CMAKE_CURRENT_LIST_DIR}/LanPeer.cpp)
target_link_libraries(grolvane_lan_peer PRIVATE grolvane_render_artifacts ${GROLVANE_GAME_LINK}
                      grolvane_keep_libraries GTest::gtest)
target_include_directories(grolvane_lan_peer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The LAN race of four peer processes on 127.0.0.1-4 (LanRaceTest.cpp), and
# two of them drawing under X.
grolvane_add_test(grolvane_race_lan_tests LABEL race DISPLAY DATA SOCKETS TIMEOUT 900 PROCESSORS 4
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LanRaceTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
target_compile_definitions(grolvane_race_lan_tests PRIVATE GROLVANE_LAN_PEER="$<TARGET_FILE:grolvane_lan_peer>")
add_dependencies(grolvane_race_lan_tests grolvane_lan_peer)
