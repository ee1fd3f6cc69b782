# The car's meshes on hand-built car folders: placement, winding, smoothing,
# texture words, figure folders, refusals, the body's vertex-to-face lists and
# the normals after the body moves.
grolvane_add_test(grolvane_car_mesh_tests LABEL car
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarMeshLoadTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The car's textures and images on an OpenGL context: the file behind every
# index for each kind of car, and the paint images put back at a restart.
grolvane_add_test(grolvane_car_texture_tests LABEL car DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarTextureTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The car drawing through a recording batcher on an OpenGL context: meshes,
# modes and flushes per view, glows, the image sets with the shadow upload,
# and the axle vertices.
grolvane_add_test(grolvane_car_render_tests LABEL car DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CarRenderTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
