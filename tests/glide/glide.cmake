# Our Glide 2.x over OpenGL: buffers, W-buffer, fog, texture memory and the
# frame buffer, read back under the display.
grolvane_add_test(grolvane_glide2x_tests LABEL glide DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideTest.cpp
  LIBS grolvane_glide2x)
