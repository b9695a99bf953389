target_link_libraries(${test_target} PRIVATE stage_session)
