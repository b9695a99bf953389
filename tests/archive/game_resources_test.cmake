# The archive tests build their archives with the packer's own writer.
target_sources(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/vxapack/archive_writer.cpp)
target_include_directories(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tools/vxapack)
