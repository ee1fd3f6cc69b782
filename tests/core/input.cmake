# Keyboard and mouse, car controls and race keys, joysticks and force
# feedback, driven through scripted devices; and the SDL side of the devices.
grolvane_add_test(grolvane_input_tests LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InputTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ControlsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/JoystickTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_input_platform_tests LABEL core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InputPlatformTest.cpp
  LIBS grolvane_platform)
