# The terrain objects' files on hand-built fixtures: records, the gate table,
# the refusals of broken files, the load-time light, the object shadow map,
# the second light pass, and the route at the end of the event's file.
grolvane_add_test(grolvane_terrain_objectload_tests LABEL terrain
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectLoadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RouteTableTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The objects of every trophy's course on both single-player terrains: equal
# set counts, the gates, the route, and objects standing on the ground.
grolvane_add_test(grolvane_terrain_objectload_data_tests LABEL terrain DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ObjectDataTest.cpp
  LIBS ${GROLVANE_GAME_LINK})
