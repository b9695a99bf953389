# The placed pictures are painted on the stand-in resources of this build; the clearing runs'
# frames are played on its stand-in maps.
target_link_libraries(${test_target} PRIVATE stage_session)
add_dependencies(${test_target} stand_ins stand_in_map_files)
if(ZANTHIRA_SANITIZE)
  # The clearing runs' long playbacks are left to the Release pass; the sanitized one paints a
  # whole fight in the clear_runs test.
  target_compile_definitions(${test_target} PRIVATE SANITIZED_PASS=1)
endif()
# One case per clearing-run line of the list: a new line is found again at the next build.
set_property(SOURCE ${test_source} APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/picture_hashes.txt)
