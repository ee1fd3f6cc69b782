# Our Glide 2.x over OpenGL: buffers, W-buffer, fog, texture memory and the
# frame buffer, read back under the display.
grolvane_add_test(grolvane_glide2x_tests LABEL glide DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideTest.cpp
  LIBS grolvane_glide2x)

# The recording stand-in for our Glide library: tests of the Glide back end
# link it in place of grolvane_glide2x (no display needed).
add_library(grolvane_glide_recorder STATIC ${CMAKE_CURRENT_LIST_DIR}/GlideRecorder.cpp)
target_include_directories(grolvane_glide_recorder PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(grolvane_glide_recorder PUBLIC grolvane_glide2x_tables)

# The Glide back end's start, window, render state, pictures, frame end and
# screenshots, against the recording Glide.
grolvane_add_test(grolvane_glide_rasteriser_tests LABEL glide
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideRasteriserTest.cpp
  LIBS "$<LINK_GROUP:RESCAN,${GROLVANE_GLIDE_GAME_LIB_LIST},grolvane_glide_recorder>")

# The shared drawing code's Glide paths (HUD quads, menu sprites, picture
# uploads, car glows, tyre tracks, the shadow image) through a recording
# Glide-build rasteriser linked in place of the back end.
string(REPLACE ";" "," glide_shared_libs "${GROLVANE_SHARED_LIBS}")
grolvane_add_test(grolvane_glide_shared_draw_tests LABEL glide
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideSharedDrawTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/support/GlideRasteriserRecorder.cpp
          ${CMAKE_SOURCE_DIR}/tests/support/RecordingRasteriserIdle.cpp
  LIBS "$<LINK_GROUP:RESCAN,${glide_shared_libs}>")
