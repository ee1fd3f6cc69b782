# The sound device, the sound lists and voices, and the mixes they make.
grolvane_add_test(audio_device_test LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioDeviceTest.cpp
  LIBS grolvane_platform)
grolvane_add_test(audio_sound_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/VoiceTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(audio_mix_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundMixTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MixSupport.cpp
  LIBS ${GROLVANE_GAME_LINK})
# A drive of the sample car heard through the real race set: "race-mix.wav".
grolvane_add_test(audio_race_mix_tests LABEL audio DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RaceMixTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MixSupport.cpp
          ${CMAKE_SOURCE_DIR}/tests/physics/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
target_compile_definitions(audio_race_mix_tests PRIVATE STEP_DOUBLES_REAL_SOUND)
target_include_directories(audio_race_mix_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/physics)
