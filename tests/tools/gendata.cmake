# The sample data generator, run into a folder of its own.
grolvane_add_test(grolvane_gendata_tests LABEL tools TIMEOUT 900 COST 140
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GendataTest.cpp
  LIBS grolvane_test_doubles "$<LINK_GROUP:RESCAN,grolvane_core,grolvane_physics,grolvane_platform>")
target_compile_definitions(grolvane_gendata_tests PRIVATE
  GROLVANE_GENDATA="$<TARGET_FILE:grolvane_gendata>")
add_dependencies(grolvane_gendata_tests grolvane_gendata)
