add_dependencies(${test_target} stage_run stand_ins stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE STAGE_RUN_PATH="$<TARGET_FILE:stage_run>")
