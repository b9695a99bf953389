/*
 * Paints one stage frame back to front when StagePaintingOff is 0. PaintStage takes the shake
 * offset sh and layers the background, particles, map, sites, auras, emotes, items, hostiles,
 * heroine and partner, then the effects (bilinear if set), gauges, prompts and flash, and finally
 * the HUD and windows. Blend mode and brightness carry from one step to the next, so each step
 * sets what it needs first. The map editor's scene stops after the HUD panel.
 */
#include "stage/stage_draw.h"

#include <algorithm>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "stage/actor_states.h"
#include "stage/camera.h"
#include "stage/draw_notation.h"
#include "stage/effect_draw.h"
#include "stage/hostile_draw.h"
#include "stage/hud_draw.h"
#include "stage/items.h"
#include "stage/message_window.h"
#include "stage/player_draw.h"
#include "stage/overlay_draw.h"
#include "frame/sheet_slots.h"
#include "stage/sites.h"
#include "stage/sprite_frames.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/world_draw.h"

// When nonzero, both DrawStage and DrawLeavingFrame paint nothing.
uint8_t StagePaintingOff;

namespace {

// Ambient particles fade in over their first 48 frames and out over their last 48.
void DrawAmbientParticles() {
    for (const ObjectRecord& p : AmbientPool) {
        if (p.state != 1 || p.kind != 0) continue;
        const int32_t t = p.timer, life = p.freeze;
        int32_t a = 12;
        // Example with life 200: t=170 is in the last 48 frames and gives alpha 30 × 12 / 48 = 7,
        // and t=20 gives 5.
        if (t > life - 48)
            a = (life - t) * 12 / 48;
        else if (t < 48)
            a = t * 12 / 48;
        SetDrawBlendMode(DX_BLENDMODE_ADD, a);
        DrawCircleWorld(TruncToI32(p.x), TruncToI32(p.y), p.value, ColourWhite, 1, 1);
    }
}

int32_t EmoteFrame(const ObjectRecord& e) {
    // Timer 64 gives cell 0. Kind 1 at timer 40 gives f=6, which maps to (6-3) % 5 + 3 = 6.
    const int32_t f = (64 - e.timer) / 4;
    if (e.kind == 0) return std::min(f, 3);
    if (e.kind == 1) return f > 2 ? (f - 3) % 5 + 3 : f;  // frames 3..7 loop
    return std::min(f, 5);
}

const ObjectRecord* EmoteOwner(int slot, const ObjectRecord& e) {
    // Slots 0 and 1 belong to the actors; every other slot names a hostile by index, and an index
    // outside the pool draws nothing.
    if (slot < 2) return &Actors[slot];
    return e.index < HostilePoolSize ? &HostilePool[e.index] : nullptr;
}

void DrawEmotes(int32_t sh) {
    for (int slot = 0; slot < EmoteSlotCount; ++slot) {
        const ObjectRecord& e = EmoteSlots[slot];
        const ObjectRecord* owner = EmoteOwner(slot, e);
        if (e.state == 0 || owner == nullptr || e.kind > 6) continue;
        // The last 16 frames fade out; timer 8 gives alpha 127.
        if (e.timer <= 15)
            SetDrawBlendMode(DX_BLENDMODE_ALPHA, e.timer * 255 / 16);
        else
            BlendOpaque();
        // Before its first cell (a negative frame) an emote draws nothing.
        DrawRotaGraphWorld(owner->x, owner->y - 50 + static_cast<float>(sh), 1.0, 0,
                           SheetCell(SheetEmo01 + e.kind, EmoteFrame(e)), 1, 0, 1);
    }
}

// Rows above 6 are not drawn by DrawHeroine.
int32_t HeroineBodyRow(const ObjectRecord& h) {
    if (h.state == HeroineAirborne && HoverState == 1)
        return MessageState.EventPause == 0 && (HoldRight[0] > 0 || HoldLeft[0] > 0) ? 1 : 0;
    if (h.state == HeroineAirborne && RidingPartner == 1) return 0;
    if (h.state == HeroineActingInAir && (RidingPartner == 1 || HoverState == 1)) return 3;
    return h.state;
}

void DrawHeroine(int32_t sh) {
    const ObjectRecord& h = Heroine;
    const float y = h.y + static_cast<float>(sh);
    const int turn = 1 - h.facing;
    SetDrawBright(255, 255, 255);
    const int32_t f = HeroineFrame(h);
    // The protection ring follows the knock-back's recovery first, then invulnerability.
    const int32_t ringTime = RecoveryTimer > 0 ? RecoveryTimer : h.counter;
    if (ringTime > 0) {
        // The ring's alpha rises to 128 over 24 frames; 12 frames left gives 64.
        SetDrawBlendMode(DX_BLENDMODE_ADD, std::min(ringTime, 24) * 128 / 24);
        const int64_t g = GlobalFrame;
        // C++ keeps the remainder's sign, so once GlobalFrame passes 32, k steps by 8 between 0
        // and -248; for example, g=35 gives -24.
        const auto k = static_cast<int32_t>((32 - g) % 32 * 8);
        DrawRotaGraphWorld(h.x, y, 1.2, BackSpinOf(k), SheetCell(SheetEf05, 0), 1, 0, 1);
    }
    BlendOpaque();
    // A trail sprite is drawn only in a plain fall (cell 1) and sits on the side opposite her
    // facing.
    if (h.state == HeroineAirborne && f == 1 && HoverState != 1 && RidingPartner == 0)
        DrawRotaGraphWorld(h.x + 20 - static_cast<float>(40 * h.facing), y, 1.0, SpinOf((h.timer / 2) % 8 * 32),
                           SheetCell(SheetPl02b, 0), 1, turn, 1);
    // During recovery, every fourth scene frame skips the body, which makes it blink.
    const bool blinkedOut = RecoveryTimer > 0 && SceneFrame % 4 == 0;
    const int32_t row = HeroineBodyRow(h);
    if (blinkedOut || f == HeroineFrameHidden || row > 6) return;
    DrawRotaGraphWorld(h.x, h.y - 10 + static_cast<float>(sh), 1.0, 0, SheetCell(SheetPl00 + row, f), 1, turn, 1);
}

void DrawPartner(int32_t sh) {
    const ObjectRecord& p = Partner;
    // State 0 is only a cleared record; it has no sheet.
    if (p.state < PartnerIdle || p.state > PartnerActing) return;
    const int32_t f = PartnerFrame(p);
    BlendOpaque();
    // After frame 41 of the launch, the partner uses its launch sheet.
    if (p.state == PartnerActing && p.kind == PartnerLaunch && p.timer > 41) {
        // The launch: turned along the heroine's dash.
        const uint8_t a = p.facing == 0 ? Heroine.angle : static_cast<uint8_t>(Heroine.angle - 128);
        DrawRotaGraphWorld(p.x, p.y + 4 + static_cast<float>(sh), 1.0, SpinOf(a), SheetCell(SheetPl53, f), 1,
                           1 - Heroine.facing, 1);
    } else {
        // Partner states 1 to 3 pick sheets PL50 to PL52.
        DrawRotaGraphWorld(p.x, p.y - 10 + static_cast<float>(sh), 1.0, 0, SheetCell(SheetPl50 + p.state - 1, f), 1,
                           1 - p.facing, 1);
    }
    // Brightness is put back after PartnerFrame may have dimmed it.
    SetDrawBright(255, 255, 255);
}

}  // namespace

void DrawLeavingFrame() {
    BlendOpaque();
    // Taken by the capture, never shown.
    if (StagePaintingOff == 0) DrawBox(0, 0, 640, 480, ColourBlack, 1);
}

void PaintStage(int32_t sh) {
    const bool bilinear = SettingsBlock.Bilinear == 1;
    DrawParallaxBackground(0, static_cast<float>(sh), BackgroundGraph, 1, 1);
    DrawAmbientParticles();
    DrawStageMap(0, -sh);
    BlendOpaque();
    DrawSites(sh);
    DrawOrderAura(sh);
    DrawSpecialDarkening();
    DrawEmotes(sh);
    DrawItems(sh);
    DrawHostiles(sh);
    DrawHeroine(sh);
    DrawPartner(sh);
    // Bilinear filtering covers only the player-side objects and the effects, and nearest is
    // restored afterwards.
    if (bilinear) SetDrawMode(DX_DRAWMODE_BILINEAR);
    DrawPlayerSideObjects(sh);
    DrawEffectsMain(sh);
    DrawEffectsOverlay(sh);
    if (bilinear) SetDrawMode(DX_DRAWMODE_NEAREST);
    DrawOrderSelector(sh);
    DrawActionGauges(sh);
    DrawAntiPurificationGauge(sh);
    DrawActionPrompts(sh);
    DrawGatheringAndSpecial(sh);
    DrawFlash();
    BlendOpaque();
    // The HUD is drawn over the full 640 by 480 screen.
    SetDrawArea(0, 0, 640, 480);
    const int32_t s = HudSlide();
    DrawHudPanel(s);
    if (SceneId == SceneMapEditor) return;
    DrawHudNumbers(s);
    DrawBanners(sh);
    DrawMessageWindow();
    DrawMiracleBanner();
    // A white flash fades over the first 16 scene frames: frame 0 gives 255 and frame 8 gives 127.
    if (SceneFrame <= 15) {
        SetDrawBlendMode(DX_BLENDMODE_ADD, (16 - SceneFrame) * 255 / 16);
        DrawBox(0, 0, 640, 480, ColourWhite, 1);
    }
}

void DrawStage() {
    // The opaque blend is set even when painting is off.
    BlendOpaque();
    if (StagePaintingOff == 0) PaintStage(ShakeOffset());
}
