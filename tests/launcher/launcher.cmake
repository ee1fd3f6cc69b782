# The launcher's start-up: the installation record, texts, first run, one instance.
grolvane_add_test(grolvane_launcher_start_tests LABEL launcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherStartTest.cpp
  LIBS grolvane_launcher)
# The picture reader, and the window driven by events in this process. The
# launcher's windows all open centred on the one test display, so the
# programs that show one never run at the same time: a click must find its own.
grolvane_add_test(grolvane_launcher_window_tests LABEL launcher DISPLAY RESOURCE_LOCK launcher_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherWindowTest.cpp
  LIBS grolvane_launcher)
# The launcher program itself, started as a process and clicked through the X server.
grolvane_add_test(grolvane_launcher_process_tests LABEL launcher DISPLAY RESOURCE_LOCK launcher_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherProcessTest.cpp
  LIBS grolvane_launcher)
target_compile_definitions(grolvane_launcher_process_tests PRIVATE
  GROLVANE_LAUNCHER_PROGRAM="$<TARGET_FILE:Grolvane_launcher>")
add_dependencies(grolvane_launcher_process_tests Grolvane_launcher)
