# A race frame allocates nothing once the race is under way, in each program:
# one source linked with the OpenGL back end and with the Glide one.
grolvane_add_test(grolvane_frame_allocation_gl_tests LABEL render DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameAllocationTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
grolvane_add_test(grolvane_frame_allocation_glide_tests LABEL glide DISPLAY DATA TIMEOUT 900
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameAllocationTest.cpp
  LIBS "$<LINK_GROUP:RESCAN,${GROLVANE_GLIDE_GAME_LIB_LIST},grolvane_glide2x>")
