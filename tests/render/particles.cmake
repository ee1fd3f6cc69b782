# The cars' particle system and the particle emitters with the rain.
grolvane_add_test(grolvane_particle_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RainEmitterTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# Through the real rasteriser on a window, its batcher recording.
grolvane_add_test(grolvane_particle_draw_tests LABEL render DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleDrawTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# One real frame with the generated particle textures.
grolvane_add_test(grolvane_particle_frame_tests LABEL render DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ParticleFrameTest.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
# What the particles and the rain hand to the Glide build's rasteriser.
grolvane_add_test(grolvane_glide_particle_tests LABEL render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GlideParticleTest.cpp
  LIBS ${GROLVANE_GLIDE_RECORDING_LINK})
