/*
 * Places fixed stage pictures straight into the object pools and stage globals, and hashes their
 * painted frames. PlaceState resets everything with PlaceQuietStage, then calls one entry of the
 * States table with a frame number k. Each entry fills pool slots through PlaceHostile and
 * PlaceEffect, or sets partner, heroine, banner and boss globals, so the same k gives the same
 * placement. PaintPlacedFrame paints the placed state headless and folds the shown screen into a
 * 64-bit hash. PlaceBoss reads StageNumber, which LoadPlacedStageResources sets.
 */
#include "placed_states.h"

#include <cstring>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/resources.h"
#include "stage/effects.h"
#include "stage/message_window.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "stage/actor_states.h"
#include "stage/hostile_kinds.h"
#include "frame/sheet_slots.h"
#include "stage/stage.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"

namespace {

constexpr float ViewX = 320, ViewY = 240;  // the camera of every placed state
constexpr int32_t FloorRow = 20;

// A live hostile at (x, y) in pool slot `slot`, its trail laid behind it to the left.
ObjectRecord& PlaceHostile(int slot, uint8_t kind, uint8_t state, int32_t timer, float x, float y) {
    // The record is reset before it is filled, so nothing from an earlier placement stays in the
    // slot.
    ObjectRecord& h = HostilePool[slot];
    h = ObjectRecord{};
    h.kind = kind;
    h.state = state;
    h.timer = timer;
    h.x = x;
    h.y = y;
    h.vx = 1;
    h.group = 255;
    h.index = static_cast<uint16_t>(slot);
    h.facing = static_cast<uint8_t>(slot % 2);
    // The eight trail points step 7 pixels left and 2 down each: for x 500, y 320 they run from
    // (493, 322) to (444, 336).
    for (int j = 0; j < 8; ++j) {
        h.trailX[j] = StoreTrail(x - static_cast<float>(7 * (j + 1)));
        h.trailY[j] = StoreTrail(y + static_cast<float>(2 * (j + 1)));
    }
    return h;
}

ObjectRecord& PlaceEffect(int slot, uint8_t kind, int32_t timer, float x, float y) {
    ObjectRecord& e = EffectPool[slot];
    e = ObjectRecord{};
    e.kind = kind;
    e.state = 1;
    e.timer = timer;
    e.x = x;
    e.y = y;
    e.speed = 0.6f;
    // Wraps as a byte, spreading the slots' angles: slot 7 gives 259, stored as 3.
    e.angle = static_cast<uint8_t>(slot * 37);
    // A default sheet, overridden by DressEffect for the site smoke, site hit spark and site mote
    // kinds.
    e.freeze = SheetEf03;
    return e;
}

// Life of each effect kind as its spawner gives it, near enough for a picture.
int32_t EffectLife(int kind) {
    switch (kind) {
    case EffectHitSpark: case EffectSiteHitFlash: return 8;
    case EffectWallSpark: return 6;
    case EffectKillSmoke: return 36;
    case EffectKillFlash: case EffectGrabSparkle: case EffectSmallBurst: case EffectFootPuff:
    case EffectLaunchFlash: case EffectDashTrail: case EffectChipDust: case EffectCharge:
    case EffectSweepTrail:
        return 16;
    case EffectScorePopup: case EffectSiteGlow: case EffectBonusPopup: case EffectCountPopup:
    case EffectChipPiece: case EffectPartnerReady:
        return 48;
    case EffectRisingSpark: return 42;
    case EffectBoltTrail: return 12;
    case EffectOrderIcon: case EffectLevelWord: return 30;
    case EffectSiteShade: case EffectLevelShade: case EffectPartnerBlast: case EffectBeamStrike: return 24;
    case EffectCompletionBurst: return 56;
    // Any kind not listed gets 32 frames.
    default: return 32;
    }
}

// The fields a kind reads besides its timer.
void DressEffect(ObjectRecord& e, int32_t k) {
    switch (e.kind) {
    case EffectScorePopup: e.value = 15; break;
    case EffectBonusPopup: e.value = 120; break;
    case EffectCountPopup: e.value = 7; break;
    case EffectSiteSmoke: e.freeze = SheetEf28; e.value = 1; break;
    case EffectSiteHitSpark: e.freeze = SheetEf29; break;
    // These values cycle with k: at k 100 the mote's value is 100 / 4 % 20 = 5 and the glow's is
    // 100 / 48 % 2 = 0.
    case EffectSiteMote: e.freeze = SheetEf06; e.value = k / 4 % 20; break;
    case EffectSiteGlow: e.value = k / 48 % 2; break;
    case EffectRisingSpark: e.value = k / 32 % 2; break;
    case EffectOrderIcon: e.param = static_cast<uint8_t>(k / 30 % 4); break;
    case EffectLevelWord: e.angle = static_cast<uint8_t>(k / 30 % 2); break;
    case EffectChipPiece: e.value = 16; break;
    case EffectSweepTrail: e.angle = static_cast<uint8_t>(k / 16 % 8); break;
    case EffectImpact: e.angle = static_cast<uint8_t>(k / 32 % 3); break;
    default: break;
    }
}

// Every effect kind once, on a grid of 8 columns.
void PlaceEffects(int32_t k) {
    // The slot number equals the kind, so pool slots 0..EffectKindCount-1 are used.
    for (int kind = 0; kind < EffectKindCount; ++kind) {
        const int32_t life = EffectLife(kind);
        // The timer runs from life down to 1 as k grows: life 16 at k 20 gives 12. Kind 10's grid
        // cell sits at (472, 384).
        ObjectRecord& e = PlaceEffect(kind, static_cast<uint8_t>(kind), life - k % life,
                                      static_cast<float>(360 + 56 * (kind % 8)), static_cast<float>(300 + 84 * (kind / 8)));
        DressEffect(e, k);
    }
}

void PlaceHostiles(int32_t k) {
    // Enemies rising from their sites, the carriers flashing.
    for (int i = 0; i < 8; ++i) {
        // Slots 0 to 7 hold kinds 0 to 7 in state 5, with timers cycling every 72 frames; odd
        // slots get flag 1.
        ObjectRecord& h = PlaceHostile(i, static_cast<uint8_t>(i), 5, k % 72, static_cast<float>(360 + 56 * i), 320);
        h.flag = static_cast<uint8_t>(i % 2);
    }
    // Then every other state: walking, stunned, launched (blinking near its end), carried,
    // thrown, drawn in.
    const uint8_t states[] = {1, 6, 7, 7, 8, 9, 10, 1};
    for (int i = 0; i < 8; ++i) {
        // The launched (7) and thrown (9) states get timers starting at 470 and 480 and cycling
        // every 60 frames; the other states use k.
        const int32_t t = states[i] == 7 ? 470 + k % 60 : states[i] == 9 ? 480 + k % 60 : k;
        ObjectRecord& h = PlaceHostile(8 + i, static_cast<uint8_t>(i), states[i], t, static_cast<float>(360 + 56 * i), 390);
        h.flag = static_cast<uint8_t>(i == 3 || i == 4 || i == 7);
    }
    // Spirits with their halos, one launched.
    PlaceHostile(16, HostileKindSpirit, 1, k, 370, 460);
    PlaceHostile(17, HostileKindSpirit, 7, 470 + k % 60, 430, 460);
    PlaceHostile(18, HostileKindSpirit, 10, k, 490, 460).vx = 0.5f;
    // The roaming enemy, its hit points running down into the pink.
    ObjectRecord& roaming = PlaceHostile(19, HostileKindRoaming, 1, k, 690, 440);
    // Hit points fall from 150 to 1, then wrap every 150 frames.
    roaming.value = 150 - k % 150;
    roaming.spawnMode = 1;
    // Every attack object, issuing and then flying.
    const uint8_t state = k / 60 % 2 == 0 ? 1 : 5;
    for (int i = 0; i < 15; ++i) {
        ObjectRecord& h = PlaceHostile(20 + i, static_cast<uint8_t>(HostileKindAimedShot + i), state, k % 60,
                                       static_cast<float>(350 + 30 * i), i % 2 ? 600 : 640);
        // The twelfth attack object gets angle 0, 1 or 2, switching every 20 frames; the others
        // turn by 4 per frame, wrapping at 256.
        h.angle = static_cast<uint8_t>(i == 11 ? k / 20 % 3 : k * 4);
        h.param = static_cast<uint8_t>(i);
    }
}

void PlaceBoss(int32_t k) {
    const uint8_t states[] = {1, 2, 4, 7};
    // The state cycles 1, 2, 4, 7, each for 120 frames, and the kind follows StageNumber.
    ObjectRecord& boss = PlaceHostile(0, static_cast<uint8_t>(HostileKindBossFirst + StageNumber), states[k / 120 % 4], k % 120, 520, 420);
    boss.spawnMode = 2;
    // StageNumber 2 gives (10 + 90) * 20 = 2000.
    boss.value = (StageNumber * 5 + 90) * 20;
    BossIndex = 0;
    BossPhase = 2;
    // The stage-G charge with its afterimages and blue pass.
    ObjectRecord& charge = PlaceHostile(1, HostileKindBossFirst + 6, 4, k, 700, 560);
    charge.param = 1;
    charge.vx = 3;
}

void PlaceOrderAura(int32_t k) {
    Partner.state = PartnerActing;
    // Switches every 64 frames between the shot order and the launch, its timer restarting each
    // time.
    Partner.kind = k / 64 % 2 == 0 ? PartnerShotOrder : PartnerLaunch;
    Partner.timer = k % 64;
}

void PlaceGathering(int32_t k) {
    Partner.state = PartnerActing;
    Partner.kind = PartnerGatherOrder;
    Partner.timer = k % 820;
}

void PlaceFailedGathering(int32_t k) {
    Partner.state = PartnerActing;
    Partner.kind = PartnerFailedGathering;
    // Timers run 780 to 979.
    Partner.timer = 780 + k % 200;
}

void PlaceSpecial(int32_t k) {
    // For the first 60 frames the heroine starts the special. After that SpecialTimer counts down
    // from 1340, so k 61 gives 1339.
    if (k < 60) {
        Heroine.state = HeroineActing;
        Heroine.kind = ActionSpecialStart;
        Heroine.timer = k;
    } else {
        SpecialTimer = 1340 - (k - 60) % 1340;
    }
}

void PlaceFlash(int32_t k) {
    // Counts 40 down to 1 within each 40 frames.
    FlashRemaining = 40 - k % 40;
    FlashLength = 24;
}

void PlaceStartBanner(int32_t k) { SceneFrame = k % 180; }

void PlaceDefeatBanner(int32_t k) {
    Heroine.state = HeroineDefeated;
    // Kept in 1..179, never 0.
    Heroine.timer = 1 + k % 179;
    Heroine.value = 0;
}

void PlaceClearBanner(int32_t k) { ClearCountdown = 1 + k % 179; }

void PlaceLapBanner(int32_t k) {
    // Laps 1 to 7, each for 130 frames; the showcase's 260 frames cover laps 1 and 2.
    Lap = static_cast<uint8_t>(1 + k / 130 % 7);
    LapFrame = k % 130;
}

void PlaceFinalLap(int32_t k) {
    Lap = 7;
    LapFrame = k % 130;
}

void PlaceAntiPurification(int32_t k) {
    // The timer runs 180 to 819 and passes 400 at k 220. State 4 and param 100 match RitualAt400's
    // test, which also needs stage 7 and timer 400.
    ObjectRecord& boss = PlaceHostile(0, HostileKindBossLast, 4, 180 + k % 640, 720, 380);
    boss.param = 100;
    boss.angle = 3;
    boss.spawnMode = 2;
    boss.value = (7 * 5 + 90) * 20;
    BossIndex = 0;
    BossPhase = 2;
    SiteTable[3].state = 6;
    SiteTable[3].index = 3;
    SiteTable[3].x = 560;
    SiteTable[3].y = 520;
}

// The busiest frame the stage can show: every pool full and in view.
void PlaceFullPools(int32_t k) {
    // On for this state alone; PlaceQuietStage turns it off for every state.
    SettingsBlock.Bilinear = 1;
    const uint8_t enemyStates[] = {1, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < HostilePoolSize; ++i) {
        // 32 columns 14 pixels apart and rows 26 apart: slot 37 sits at (410, 306).
        const float x = static_cast<float>(340 + i % 32 * 14), y = static_cast<float>(280 + i / 32 * 26);
        const int group = i % 4;
        // i % 4 picks the group: 0 and 1 enemies, 2 spirits, 3 attack objects.
        if (group == 0 || group == 1) {  // enemies in every state, and the one roaming enemy a stage has
            const uint8_t kind = static_cast<uint8_t>(i == 8 ? HostileKindRoaming : i % 8);
            // enemyStates[i / 4 % 7] changes every four slots: slot 20 gives index 5, state 9.
            ObjectRecord& h = PlaceHostile(i, kind, enemyStates[i / 4 % 7], 20 + i % 40, x, y);
            h.flag = static_cast<uint8_t>(i % 3 == 0);
            h.value = 60 + i;
        } else if (group == 2) {  // spirits with their halos
            PlaceHostile(i, HostileKindSpirit, 1, i, x, y);
        } else {  // attack objects with their afterimages
            ObjectRecord& h = PlaceHostile(i, static_cast<uint8_t>(HostileKindAimedShot + i / 4 % 15), 1, 30 + i % 20, x, y);
            h.angle = static_cast<uint8_t>(i * 5 % 3);
        }
    }
    // Overwrites slot 511, placed in the loop as an attack object, with stage G's charging boss;
    // the pool needs at least 512 slots.
    ObjectRecord& boss = PlaceHostile(511, HostileKindBossFirst + 6, 4, 40 + k, 600, 420);  // G's charge
    boss.param = 1;
    boss.spawnMode = 2;
    BossIndex = 511;
    BossPhase = 2;
    // Every kind of both passes (the screen tint among them), then the small sparks,
    // trails and pop-ups of a busy fight.
    const uint8_t busy[] = {EffectScorePopup,  EffectBonusPopup, EffectCountPopup, EffectFootPuff,
                            EffectGatherSpark, EffectKillSmoke,  EffectWallSpark,  EffectCompletionCue,
                            EffectOrderIcon,   EffectScorePopup, EffectHitSpark,   EffectFootPuff};
    for (int i = 0; i < EffectPoolSize; ++i) {
        // The first EffectKindCount slots hold each kind once; later slots cycle through the
        // twelve busy kinds by i % 12.
        const uint8_t kind = i < EffectKindCount ? static_cast<uint8_t>(i) : busy[i % 12];
        const int32_t life = EffectLife(kind);
        // Timers fall in 1..life; 64 columns 7 pixels apart and rows 12 apart.
        ObjectRecord& e = PlaceEffect(i, kind, 1 + (i + k) % life, static_cast<float>(340 + i % 64 * 7),
                                      static_cast<float>(280 + i / 64 * 12));
        DressEffect(e, k);
    }
    for (int i = 0; i < PlayerSidePoolSize; ++i) {
        ObjectRecord& p = PlayerSidePool[i];
        p = ObjectRecord{};
        p.kind = 1;
        p.state = 1;
        p.param = static_cast<uint8_t>(i % 2);
        p.timer = i;
        p.x = static_cast<float>(360 + i % 32 * 13);
        p.y = static_cast<float>(300 + i / 32 * 40);
    }
    Partner.state = PartnerActing;
    Partner.kind = PartnerGatherOrder;
    Partner.timer = 300;
    FlashRemaining = 20;
    FlashLength = 30;
    Lap = 3;
    LapFrame = 80;
}

const PlacedState States[] = {
    {"hostiles", 600, PlaceHostiles},
    {"boss", 480, PlaceBoss},
    {"effects", 480, PlaceEffects},
    {"order-aura", 256, PlaceOrderAura},
    {"gathering", 820, PlaceGathering},
    {"failed-gathering", 200, PlaceFailedGathering},
    {"special", 240, PlaceSpecial},
    {"flash", 120, PlaceFlash},
    {"start-banner", 180, PlaceStartBanner},
    {"defeat-banner", 180, PlaceDefeatBanner},
    {"clear-banner", 180, PlaceClearBanner},
    {"lap-banner", 260, PlaceLapBanner},
    {"final-lap", 130, PlaceFinalLap},
    {"anti-purification", 640, PlaceAntiPurification},
    {"full-pools", 120, PlaceFullPools},
};

}  // namespace

int PlacedStateCount() { return static_cast<int>(sizeof States / sizeof States[0]); }

// i must lie in 0..PlacedStateCount()-1.
const PlacedState& PlacedStateAt(int i) { return States[i]; }

int FindPlacedState(const char* name) {
    for (int i = 0; i < PlacedStateCount(); ++i)
        if (std::strcmp(States[i].name, name) == 0) return i;
    return -1;
}

void PlaceQuietStage() {
    ClearStage();
    // Map and chip damage are zeroed after ClearStage, before the floor is laid.
    std::memset(&StageMap, 0, sizeof StageMap);
    std::memset(ChipDamage, 0, sizeof ChipDamage);
    StageMap.SizeX = 40;
    StageMap.SizeY = 30;
    // Chips are row-major with row stride MapMaxSize, so row 20 starts at 20 * MapMaxSize; its
    // first 40 chips are set to 1.
    for (int c = 0; c < 40; ++c) StageMap.Chips[c + MapMaxSize * FloorRow] = 1;
    SettingsBlock.Bilinear = 0;
    SceneId = SceneStage;
    SceneFrame = 400;
    HitStop = 0;
    CameraX = CameraTargetX = ViewX;
    CameraY = CameraTargetY = ViewY;
    Lap = 1;
    LapFrame = 400;
    Heroine.state = HeroineStanding;
    Heroine.x = 470;
    // The heroine stands 27 pixels, and the partner 40 pixels, above the top of the floor row.
    Heroine.y = FloorRow * ChipPixels - 27;
    Heroine.value = 3000;
    Heroine.facing = 0;
    Partner.index = 1;
    Partner.state = PartnerIdle;
    Partner.x = 430;
    Partner.y = FloorRow * ChipPixels - 40;
    Partner.facing = 0;
}

void PlaceState(int i, int32_t k) {
    // Every frame is built from scratch on the same base, so one frame's placement never leaves
    // anything for the next.
    PlaceQuietStage();
    States[i].place(k);
}

void LoadPlacedStageResources(int32_t stage) {
    // Set before loading; PlaceBoss also reads StageNumber to pick the boss kind.
    StageNumber = stage;
    SceneId = SceneStage;
    LoadGameResources(1);
}

uint64_t PaintPlacedFrame() {
    ClearDrawScreen();
    PaintStage(0);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    ScreenFlip();
    const uint32_t* screen = headless::FrontScreen();
    // The FNV-1a offset basis and prime, with each pixel's low 24 bits folded in as one word and
    // its top byte masked off.
    uint64_t h = 1469598103934665603ull;
    // Reads a 640 x 480 front screen as one 32-bit word per pixel.
    for (int i = 0; i < 640 * 480; ++i) {
        h ^= screen[i] & 0xffffff;
        h *= 1099511628211ull;
    }
    return h;
}
