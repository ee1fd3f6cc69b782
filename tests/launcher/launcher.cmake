# The launcher's start-up: the installation record, texts, first run, one instance.
grolvane_add_test(grolvane_launcher_start_tests LABEL launcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherStartTest.cpp
  LIBS grolvane_launcher)
# The picture reader, and the window driven by events in this process.
grolvane_add_test(grolvane_launcher_window_tests LABEL launcher DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherWindowTest.cpp
  LIBS grolvane_launcher)
