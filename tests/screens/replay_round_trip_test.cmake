# A run on a stand-in map.
add_dependencies(${test_target} stand_in_map_files)
