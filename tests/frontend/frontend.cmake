# The image loader without a display: TGA reading, route lines, listings.
grolvane_add_test(grolvane_image_loader_tests LABEL frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageLoaderTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# Pictures uploaded as textures on a real OpenGL context: raw pictures in
# both forms and formats, full-screen TGA tiles, the route map.
grolvane_add_test(grolvane_image_upload_tests LABEL frontend DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageUploadTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
