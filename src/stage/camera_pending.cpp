// Temporary: the camera and shake until the camera's own file lands. Delete on merge.
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

int32_t ShakeOffset() { return 0; }
void UpdateCamera() {
    CameraX = Heroine.x - 250;
    CameraY = Heroine.y - 280;
}
