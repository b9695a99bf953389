# The pad is a virtual joystick attached through SDL itself.
target_link_libraries(${test_target} PRIVATE SDL2::SDL2)
