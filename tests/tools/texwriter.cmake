# The generator's .tex writer on hand-made images, read back by the game.
grolvane_add_test(grolvane_tex_writer_tests LABEL tools
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TexWriterTest.cpp
          ${CMAKE_SOURCE_DIR}/tools/gendata/TexWriter.cpp
          ${CMAKE_SOURCE_DIR}/tools/gendata/Writer.cpp
  LIBS ${GROLVANE_GAME_LINK})
target_include_directories(grolvane_tex_writer_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools)
