# The placed pictures are painted on the stand-in resources of this build.
target_link_libraries(${test_target} PRIVATE stage_session)
add_dependencies(${test_target} stand_ins)
