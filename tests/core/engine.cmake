grolvane_add_test(grolvane_engine_tests LABEL core DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainLoopTest.cpp
  LIBS grolvane_test_doubles "$<LINK_GROUP:RESCAN,grolvane_core,grolvane_physics,grolvane_platform>")
grolvane_add_test(grolvane_game_window_tests LABEL core DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameWindowTest.cpp
  LIBS grolvane_test_doubles "$<LINK_GROUP:RESCAN,grolvane_core,grolvane_physics,grolvane_platform>")
