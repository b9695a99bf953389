# The test runs the map tool itself and the checker it is built with.
add_dependencies(${test_target} make_maps)
target_compile_definitions(${test_target} PRIVATE MAKE_MAPS_PATH="$<TARGET_FILE:make_maps>")
target_link_libraries(${test_target} PRIVATE stand_in_maps)
