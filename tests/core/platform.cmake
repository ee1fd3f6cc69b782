# The platform layer: message queue, clocks, game paths, saving files, the
# SDL window.
grolvane_add_test(platform_messages_test LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlatformMessagesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PlatformTimeTest.cpp
  LIBS grolvane_platform)
grolvane_add_test(platform_paths_test LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlatformPathsTest.cpp
  LIBS grolvane_platform)
grolvane_add_test(platform_save_test LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SaveFileTest.cpp
  LIBS grolvane_platform)
grolvane_add_test(platform_window_test LABEL core DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlatformWindowTest.cpp
  LIBS grolvane_platform)
