// Start-up steps and the pause flag registered by the layers above the frame.
#include "frame/frame_seams.h"

const uint8_t* GamePauseFlag = nullptr;

static void (*StartupSteps[8])();
static int StartupStepCount;

void RegisterStartupStep(void (*step)()) {
    if (step == nullptr) return;
    for (int i = 0; i < StartupStepCount; ++i)
        if (StartupSteps[i] == step) return;
    if (StartupStepCount == static_cast<int>(sizeof StartupSteps / sizeof StartupSteps[0])) return;
    StartupSteps[StartupStepCount++] = step;
}

void RunStartupSteps() {
    for (int i = 0; i < StartupStepCount; ++i) StartupSteps[i]();
}
