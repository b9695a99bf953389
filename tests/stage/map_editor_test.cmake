# The editor runs on the stand-in sheets; a recorded run after it is played back by the
# stage harness in a fresh process.
add_dependencies(${test_target} make_resources stage_run)
target_compile_definitions(${test_target} PRIVATE MAKE_RESOURCES_PATH="$<TARGET_FILE:make_resources>"
  STAGE_RUN_PATH="$<TARGET_FILE:stage_run>")
add_dependencies(${test_target} stand_in_map_files)
