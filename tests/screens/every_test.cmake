# The screens run on the stand-in resources, built by the builder once per build of it.
add_dependencies(${test_target} make_resources)
target_compile_definitions(${test_target} PRIVATE MAKE_RESOURCES_PATH="$<TARGET_FILE:make_resources>")
