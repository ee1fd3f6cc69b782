# Movable terrain objects and their replay snapshots, on object sets built in
# memory over a flat ground map.
grolvane_add_test(grolvane_terrain_objectmotion_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectMotionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ObjectSnapshotTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
