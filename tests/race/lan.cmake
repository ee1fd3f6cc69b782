# One machine of a LAN race in a process of its own (LanPeer.cpp): the whole
# race tests start several of them on 127.0.0.1-4.
add_executable(grolvane_lan_peer ${CMAKE_CURRENT_LIST_DIR}/LanPeer.cpp)
target_link_libraries(grolvane_lan_peer PRIVATE grolvane_render_artifacts ${GROLVANE_GAME_LINK}
                      grolvane_keep_libraries GTest::gtest)
target_include_directories(grolvane_lan_peer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
