# The autoplayer runs in the test's process; its replay is played by the harness in another.
add_dependencies(${test_target} stage_run stand_ins stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE STAGE_RUN_PATH="$<TARGET_FILE:stage_run>")
target_link_libraries(${test_target} PRIVATE autoplay)
if(ZANTHIRA_SANITIZE)
  target_compile_definitions(${test_target} PRIVATE AUTOPLAY_FRAMES=800)
else()
  target_compile_definitions(${test_target} PRIVATE AUTOPLAY_FRAMES=1500)
endif()
