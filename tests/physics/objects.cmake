# The object stage of the step: a box car against small object sets built in
# memory (every physics type, gate posts by mode, the search, shaped solids
# and water), with the real object motion.
grolvane_add_test(grolvane_physics_objects_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectStageTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample car against a wall built on the level plain, and driven twice
# along the sample event's route through its objects.
grolvane_add_test(grolvane_physics_samplecar_objects_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarObjectsTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
