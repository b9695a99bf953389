# A run on a stand-in map, on the stand-in resources.
add_dependencies(${test_target} make_resources stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE MAKE_RESOURCES_PATH="$<TARGET_FILE:make_resources>")
