# The real backend is checked through SDL's own view of the window it made.
target_link_libraries(${test_target} PRIVATE SDL2::SDL2)
