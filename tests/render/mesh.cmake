# Meshes: storage, normals and the OpenGL renderers through a recording sink;
# mesh folders and the menu preview objects.
grolvane_add_test(grolvane_mesh_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_mesh_directory_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshDirectoryTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_mesh_display_tests LABEL render DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshDisplayTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_mesh_sample_data_tests LABEL render DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshSampleDataTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# The Glide build's mesh renderers, through the recording double of that
# build's rasteriser.
grolvane_add_test(grolvane_glide_mesh_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideMeshTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
