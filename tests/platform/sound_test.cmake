target_link_libraries(${test_target} PRIVATE PkgConfig::VORBISENC PkgConfig::VORBIS)
