# run.sh's hand-over of a relative ALSOFT_CONF to the game in data/.
grolvane_add_test(grolvane_run_script_tests LABEL tools
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RunScriptTest.cpp
  LIBS grolvane_platform)
