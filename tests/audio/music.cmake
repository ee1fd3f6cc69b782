# The menu music, CD audio and movies.
# The player wrapper over a recording stand-in of the MP3 library.
grolvane_add_test(audio_music_wrapper_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MusicPlayerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeMp3Library.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The MP3 library on the loopback device, with MP3s the tests encode.
grolvane_add_test(audio_music_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MusicLoopbackTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MusicSupport.cpp
  LIBS ${GROLVANE_GAME_LINK} mp3lame)
# The sample data's menu music, 2.5 loops into "menu-music.wav".
grolvane_add_test(audio_menu_music_tests LABEL audio DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MenuMusicTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MusicSupport.cpp
  LIBS ${GROLVANE_GAME_LINK} mp3lame)
grolvane_add_test(audio_cd_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CdPlayerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(audio_movie_tests LABEL audio
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MoviePlayerTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
