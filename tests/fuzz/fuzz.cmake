# Fuzz targets of the readers of untrusted input (tests/fuzz/<Name>Fuzz.cpp,
# each one LLVMFuzzerTestOneInput). The test build replays each target's
# checked-in corpus (tests/fuzz/corpus/<name>/: seeds, and every input that
# ever found a fault) as the program grolvane_<name>_fuzz_tests; with
# GROLVANE_FUZZ (clang) each is also the libFuzzer program grolvane_fuzz_<name>,
# run by tools/scripts/fuzz.sh.
set(GROLVANE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})

# grolvane_add_fuzz_target(name Source.cpp [more sources...])
function(grolvane_add_fuzz_target name)
  list(TRANSFORM ARGN PREPEND ${GROLVANE_FUZZ_DIR}/)
  set(sources ${ARGN} ${GROLVANE_FUZZ_DIR}/FuzzSupport.cpp)
  grolvane_add_test(grolvane_${name}_fuzz_tests LABEL tools
    SOURCES ${sources} ${GROLVANE_FUZZ_DIR}/ReplayCorpus.cpp
    LIBS ${GROLVANE_GAME_LINK})
  target_compile_definitions(grolvane_${name}_fuzz_tests PRIVATE
    GROLVANE_FUZZ_CORPUS="${GROLVANE_FUZZ_DIR}/corpus/${name}")
  if(GROLVANE_FUZZ)
    add_executable(grolvane_fuzz_${name} ${sources} ${GROLVANE_FUZZ_DIR}/FuzzMain.cpp)
    target_include_directories(grolvane_fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(grolvane_fuzz_${name} PRIVATE ${GROLVANE_GAME_LINK} grolvane_keep_libraries
                          GTest::gtest)
    target_link_options(grolvane_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

grolvane_add_fuzz_target(cfglist CfgListFuzz.cpp)
grolvane_add_fuzz_target(cfgreader CfgReaderFuzz.cpp)
grolvane_add_fuzz_target(pack PackArchiveFuzz.cpp)
grolvane_add_fuzz_target(texfile TexFileFuzz.cpp)
grolvane_add_fuzz_target(tga TgaFuzz.cpp)
grolvane_add_fuzz_target(curve CurveFuzz.cpp)
grolvane_add_fuzz_target(carmodel CarModelFuzz.cpp)
grolvane_add_fuzz_target(mesh MeshFuzz.cpp)
grolvane_add_fuzz_target(replay ReplayFuzz.cpp)
grolvane_add_fuzz_target(besttime BestTimeFuzz.cpp)
grolvane_add_fuzz_target(lobby LobbyFuzz.cpp)
grolvane_add_fuzz_target(netmessage NetMessageFuzz.cpp ../race/NetLinkDouble.cpp)
grolvane_add_fuzz_target(command CommandFuzz.cpp ../race/NetLinkDouble.cpp)
grolvane_add_fuzz_target(ghost GhostFuzz.cpp)
grolvane_add_fuzz_target(terrainobjects TerrainObjectFuzz.cpp)
grolvane_add_fuzz_target(route RouteFuzz.cpp)
grolvane_add_fuzz_target(spline SplineFuzz.cpp)
grolvane_add_fuzz_target(navigation NavigationFuzz.cpp)
grolvane_add_fuzz_target(profile ProfileFuzz.cpp)
grolvane_add_fuzz_target(carsetup CarSetupFuzz.cpp)
grolvane_add_fuzz_target(replaychoices ReplayChoicesFuzz.cpp)
