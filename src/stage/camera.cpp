/*
 * Picks a camera target each frame from CameraMode (the heroine, the partner or a site, offset so
 * that point sits 250 px in and 240 or 280 px down the view), clamps it to the map in 32-px chips
 * against a 20-by-15-chip screen, and eases CameraX/Y toward it per axis. The clamped target is
 * stored back, so a branch that sets no target keeps last frame's. ShakeOffset turns ShakeCounter
 * into an alternating offset.
 */
#include "stage/camera.h"

#include <cmath>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "stage/actor_states.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"

namespace {

// A 20 by 15 chip view is 640 by 480 pixels.
constexpr int32_t ScreenChipsX = 20, ScreenChipsY = 15;

// The map editor's frozen stage: the camera follows the mouse there, not the heroine.
bool EditorFrozen() { return SceneId == SceneMapEditor && EditorPlayTest == 0; }

}  // namespace

CameraAim AimCamera() {
    // The followed point sits 70 pixels further left at the start and near the clear.
    const int32_t extra = (SceneFrame < 140 || ClearCountdown > 40) ? 70 : 0;
    const float hx = Heroine.x, hy = Heroine.y;
    // 64 px ahead in the direction she faces.
    const int32_t look = Heroine.facing == 0 ? 64 : -64;
    // Starts from the last clamped target with divisor 16, so branches that set no x or y keep the
    // camera heading where it was.
    CameraAim aim{CameraTargetX, CameraTargetY, 16, false};
    switch (CameraMode) {
    case 0:
        if (Heroine.state == HeroineDefeated) break;  // a defeated heroine: the view stays
        // On the stage's first two frames the camera jumps straight to her.
        if (SceneId == SceneStage && SceneFrame < 2) {
            aim.x = hx + look - 250 - extra;
            aim.y = hy - 280;
            aim.jump = true;
        } else if (EditorFrozen() && EditorMouseOutside != 0) {
            aim.x = hx - 250;
            aim.y = hy - 280;
        } else if (EditorFrozen()) {
            // Frozen editor with the mouse inside: the target is left as it is, eased at 1/4.
            aim.divisor = 4;
        } else {
            aim.x = hx + look - 250 - extra;
            aim.y = hy - 280;
        }
        break;
    case 1:
        aim.x = hx - 250 - extra;
        aim.y = hy - 240;
        aim.divisor = 12;
        break;
    case 2:
        aim.x = Partner.x - 250 - extra;
        aim.y = Partner.y - 240;
        aim.divisor = 8;
        break;
    case 3:
        aim.divisor = 8;
        // The site she is taking; a group outside the table leaves the target where it is.
        if (Heroine.group < SiteTableSize) {
            const SiteRecord& site = SiteTable[Heroine.group];
            aim.x = site.x - 250 - extra;
            aim.y = site.y - 240;
        }
        break;
    default:
        break;  // no other mode is set; the target stays
    }
    return aim;
}

float ClampCameraAxis(float target, int32_t mapChips, int32_t screenChips) {
    if (target < 0) target = 0;
    // Example: 100 chips across with a 20-chip screen gives last = 2560.
    const float last = static_cast<float>((mapChips - screenChips) * 32);
    if (target > last) target = last;
    return target;
}

float EaseCameraAxis(float camera, float target, int32_t divisor, float snap) {
    if (camera != target) {
        float step = (target - camera) / static_cast<float>(divisor);
        // The 0.25 floor stops the approach from shrinking forever: camera 99.9, target 100,
        // divisor 16 gives 0.00625, raised to 0.25, 100.15, then snapped to 100. divisor must not
        // be 0; AimCamera uses 4, 8, 12, 16.
        if (step > 0 && step < 0.25) step = 0.25;
        if (step < 0 && step > -0.25) step = -0.25;
        camera += step;
    }
    if (std::fabs(target - camera) < snap) camera = target;
    return camera;
}

int32_t ShakeOffset() {
    const int32_t c = ShakeCounter;
    if (c <= 0) return 0;
    // Example: c = 10 gives +5, c = 9 gives -4 (-4.5 truncated); at half rate the sign flips every
    // two counts.
    const int32_t s = DisplaySettings.HalfRate != 0 ? c / 2 % 2 : c % 2;
    return TruncToI32(MulConst(static_cast<float>((1 - 2 * s) * c), 0.5));
}

void UpdateCamera() {
    const CameraAim aim = AimCamera();
    CameraTargetX = ClampCameraAxis(aim.x, MapSizeX(), ScreenChipsX);
    CameraTargetY = ClampCameraAxis(aim.y, MapSizeY(), ScreenChipsY);
    if (aim.jump) {
        CameraX = CameraTargetX;
        CameraY = CameraTargetY;
        return;
    }
    // The frozen editor snaps within 1 px instead of 0.25.
    const float snap = EditorFrozen() ? 1.0 : 0.25;
    CameraX = EaseCameraAxis(CameraX, CameraTargetX, aim.divisor, snap);
    CameraY = EaseCameraAxis(CameraY, CameraTargetY, aim.divisor, snap);
}
