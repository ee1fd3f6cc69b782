# The launcher's start-up: the installation record, texts, first run, one instance.
grolvane_add_test(grolvane_launcher_start_tests LABEL launcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherStartTest.cpp
  LIBS grolvane_launcher)
