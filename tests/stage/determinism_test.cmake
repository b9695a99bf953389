# The runs are separate processes of the harness, on the stand-in maps and resources.
add_dependencies(${test_target} stage_run stand_ins stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE STAGE_RUN_PATH="$<TARGET_FILE:stage_run>")
if(ZANTHIRA_SANITIZE)
  # Fewer frames under the sanitizers; the Release pass's recordings are played here too.
  target_compile_definitions(${test_target} PRIVATE STAGE_RUN_FRAMES=5000
    RELEASE_RECORDINGS_DIR="${CMAKE_SOURCE_DIR}/build/release/determinism")
else()
  target_compile_definitions(${test_target} PRIVATE STAGE_RUN_FRAMES=20000
    RECORDINGS_DIR="${CMAKE_BINARY_DIR}/determinism")
endif()
