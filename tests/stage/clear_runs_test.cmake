# The clearing runs are played by the harness, in processes of their own, on the stand-in
# maps and resources.
add_dependencies(${test_target} stage_run stand_ins stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE STAGE_RUN_PATH="$<TARGET_FILE:stage_run>")
if(ZANTHIRA_SANITIZE)
  # The run with the shortest fight is painted on every frame of it, to catch a drawing read the
  # sampled frames miss; only it is also played after another stage, which keeps the slower pass
  # short.
  target_compile_definitions(${test_target} PRIVATE SANITIZED_PASS=1)
endif()
