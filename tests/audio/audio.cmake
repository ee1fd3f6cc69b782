# The sound device, the sound lists and voices, and the mixes they make.
grolvane_add_test(audio_device_test LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioDeviceTest.cpp
  LIBS grolvane_platform)
