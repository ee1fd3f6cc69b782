# Wheel dust, damage, car against car and force feedback on hand-built cars,
# grids and ground, with the car object double holding the meshes the damage
# writes; the particle system's own particles record the dust.
grolvane_add_test(grolvane_physics_contact_tests LABEL physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WheelDustTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DamageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CarCollisionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ForceFeedbackTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample car in contact with other sample cars and with a force-feedback
# wheel (the recording haptic device of the joystick tests).
grolvane_add_test(grolvane_physics_samplecar_contact_tests LABEL physics DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleCarContactTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS ${GROLVANE_GAME_LINK})
# The sample car's body dented by a crash, drawn before and after.
grolvane_add_test(grolvane_physics_dented_body_look_tests LABEL physics DISPLAY DATA
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DentedBodyLookTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StepDoubles.cpp
  LIBS grolvane_render_artifacts ${GROLVANE_GAME_LINK})
