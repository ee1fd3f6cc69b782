# The HUD over the sample race at 640 x 480 and 800 x 600, kept as
# hud-*.tga frames for a person to look at.
grolvane_add_test(grolvane_hud_frame_tests LABEL hud DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudFramesTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# The replay bar, collapsed and open, the confirmation box and a replaying
# race over the sample race, kept as hud-replay-*.tga frames.
grolvane_add_test(grolvane_hud_replay_frame_tests LABEL hud DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudReplayFramesTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# The pause menu and the results (single-player, championship, multi-car)
# over the sample race, kept as hud-results-*.tga frames.
grolvane_add_test(grolvane_hud_results_frame_tests LABEL hud DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HudResultsFramesTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
