# The test runs the builder itself, decodes its music with vorbisfile and reads its
# sheets' pixels with libpng.
add_dependencies(${test_target} make_resources)
target_compile_definitions(${test_target} PRIVATE MAKE_RESOURCES_PATH="$<TARGET_FILE:make_resources>")
target_link_libraries(${test_target} PRIVATE PkgConfig::VORBIS PNG::PNG)
