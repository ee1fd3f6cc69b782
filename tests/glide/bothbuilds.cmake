# The same scripted race drawn by both programs and their frames compared:
# the harness is built once per back end from one source, every other
# library shared; the comparison test runs both as child processes.
set(both_builds_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(grolvane_both_builds_gl ${both_builds_dir}/BothBuildsHarness.cpp
               ${both_builds_dir}/BothBuildsOpengl.cpp)
target_link_libraries(grolvane_both_builds_gl PRIVATE ${GROLVANE_GAME_LINK} OpenGL::GL
                      grolvane_keep_libraries)
add_executable(grolvane_both_builds_glide ${both_builds_dir}/BothBuildsHarness.cpp
               ${both_builds_dir}/BothBuildsGlide.cpp)
target_link_libraries(grolvane_both_builds_glide PRIVATE "$<LINK_GROUP:RESCAN,${GROLVANE_GLIDE_GAME_LIB_LIST},grolvane_glide2x>" grolvane_keep_libraries)
foreach(harness grolvane_both_builds_gl grolvane_both_builds_glide)
  target_include_directories(${harness} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
endforeach()

# The four harness runs go at once, each a process of its own.
grolvane_add_test(grolvane_both_builds_tests LABEL glide render DISPLAY DATA TIMEOUT 900
  PROCESSORS 4
  SOURCES ${both_builds_dir}/BothBuildsTest.cpp
  LIBS grolvane_render_artifacts)
target_compile_definitions(grolvane_both_builds_tests PRIVATE
  GROLVANE_BOTH_BUILDS_GL="$<TARGET_FILE:grolvane_both_builds_gl>"
  GROLVANE_BOTH_BUILDS_GLIDE="$<TARGET_FILE:grolvane_both_builds_glide>")
add_dependencies(grolvane_both_builds_tests grolvane_both_builds_gl grolvane_both_builds_glide)
