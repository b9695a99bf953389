# The wallpapers' pixels are read back with libpng.
target_link_libraries(${test_target} PRIVATE PNG::PNG)
