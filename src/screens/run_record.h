// The run's record kept while a stage runs and the results overlay that follows it.
#pragma once

#include <cstdint>

// Frames of the results overlay; the stage sets it to 0 when it hands over to scene 5.
extern int32_t ResultsFrame;
