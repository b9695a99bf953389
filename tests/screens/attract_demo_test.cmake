# The demo is made by the game folder set-up, which runs make_demo on the stand-in maps.
add_dependencies(${test_target} make_demo stand_in_map_files)
target_compile_definitions(${test_target} PRIVATE MAKE_DEMO_PATH="$<TARGET_FILE:make_demo>")
