# The sample car driven at single objects of the sample event and terrain,
# and through the ford.
grolvane_add_test(grolvane_physics_samplecar_course_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCourseTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
