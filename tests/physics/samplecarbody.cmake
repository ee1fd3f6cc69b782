# The sample car's generated meshes against its physical model: skin and
# axle bindings, the loader's limits, the drawn wheel and the car at rest.
grolvane_add_test(grolvane_samplecar_body_tests LABEL car DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarBodyTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
