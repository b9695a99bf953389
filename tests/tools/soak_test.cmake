# The soak runs in processes of its own, on the stand-in maps and resources.
add_dependencies(${test_target} soak stand_ins stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE SOAK_PATH="$<TARGET_FILE:soak>")
if(ZANTHIRA_SANITIZE)
  # A sanitized stage frame costs about 10 ms painted and 1 ms not; every eighth is painted,
  # which keeps a chain near ten seconds and still draws every kind of frame of a run.
  target_compile_definitions(${test_target} PRIVATE SOAK_PAINT_EVERY=8 SANITIZED_PASS=1)
else()
  target_compile_definitions(${test_target} PRIVATE SOAK_PAINT_EVERY=1)
endif()
