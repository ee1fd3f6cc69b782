# The launcher's start-up: the installation record, texts, first run, one instance.
grolvane_add_test(grolvane_launcher_start_tests LABEL launcher
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherStartTest.cpp
  LIBS grolvane_launcher)
# The picture reader, and the window driven by events in this process.
grolvane_add_test(grolvane_launcher_window_tests LABEL launcher DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherWindowTest.cpp
  LIBS grolvane_launcher)
# The launcher program itself, started as a process and clicked through the X server.
grolvane_add_test(grolvane_launcher_process_tests LABEL launcher DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LauncherProcessTest.cpp
  LIBS grolvane_launcher)
target_compile_definitions(grolvane_launcher_process_tests PRIVATE
  GROLVANE_LAUNCHER_PROGRAM="$<TARGET_FILE:Grolvane_launcher>")
add_dependencies(grolvane_launcher_process_tests Grolvane_launcher)
# The launcher's windows all open centred on the one test display, so the
# tests that show one never run at the same time: a click must find its own.
set(launcher_lock_file ${CMAKE_CURRENT_BINARY_DIR}/launcher_window_lock.cmake)
file(WRITE ${launcher_lock_file}
  "foreach(name IN LISTS grolvane_launcher_window_tests_TESTS grolvane_launcher_process_tests_TESTS)\n"
  "  set_tests_properties(\"\${name}\" PROPERTIES RESOURCE_LOCK launcher_window)\n"
  "endforeach()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${launcher_lock_file})
