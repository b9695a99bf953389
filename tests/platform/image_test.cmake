# The image tests write their PNG, JPEG and Theora fixtures with the libraries themselves.
pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc)
target_link_libraries(${test_target} PRIVATE PNG::PNG JPEG::JPEG PkgConfig::THEORAENC)
