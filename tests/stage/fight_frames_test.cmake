# The clearing runs are played through the harness on the stand-in maps and resources.
target_link_libraries(${test_target} PRIVATE stage_session)
add_dependencies(${test_target} stand_ins stand_in_map_files)
