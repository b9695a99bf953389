# Plays the stand-in maps in process, through the stage harness.
target_link_libraries(${test_target} PRIVATE stage_session)
add_dependencies(${test_target} stand_ins stand_in_map_files)
