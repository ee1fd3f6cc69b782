# Frames of pixel tests kept as TGA files (GROLVANE_TEST_ARTIFACTS); for every
# render test that reads pixels back.
add_library(grolvane_render_artifacts OBJECT ${CMAKE_CURRENT_LIST_DIR}/Artifacts.cpp)
target_link_libraries(grolvane_render_artifacts PUBLIC OpenGL::GL)

# Vertex clip codes and projection, camera matrices and the view settings.
grolvane_add_test(grolvane_camera_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VertexTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  LIBS ${GROLVANE_GAME_LINK})

# The OpenGL back end: context and display modes, the triangle batcher and
# its render modes.
grolvane_add_test(grolvane_opengl_batch_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PolygonManagerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OpenglInfoTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_opengl_display_tests LABEL render DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RasteriserDisplayTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})

# Texture files, the texture manager, full-screen pictures and screenshots.
grolvane_add_test(grolvane_texture_file_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextureFileTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_texture_manager_tests LABEL render DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextureManagerTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_picture_tests LABEL render DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_texture_data_tests LABEL render DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextureSampleDataTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
