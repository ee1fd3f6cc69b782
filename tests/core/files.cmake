# The file layer, the name = value list and the GameConfig record.
grolvane_add_test(grolvane_files_tests LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CfgListTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/GameConfigTest.cpp
  LIBS grolvane_test_doubles "$<LINK_GROUP:RESCAN,grolvane_core,grolvane_physics,grolvane_platform>")
