/*
 * Draws the hostile layer of the stage. DrawHostiles walks HostilePool in slot order and skips
 * empty slots, spirits that have settled beside the partner, and records far from the camera. It
 * sends each remaining record to one drawer chosen by kind range: the enemy sprite (with halos for
 * spirits), an attack object, the roaming enemy with its hit points, or a boss. Each drawer sets
 * its own blend and brightness before every Sprite call, so the order of those calls matters.
 * DrawHostiles resets brightness to white before each record and once at the end. The shake offset
 * sh is added to every y, and afterimages are read from the record's trail arrays.
 */
#include "stage/hostile_draw.h"

#include <cmath>

#include "stage/bosses.h"
#include "stage/draw_notation.h"
#include "stage/hostiles.h"
#include "stage/hud_draw.h"
#include "frame/sheet_slots.h"
#include "stage/sprite_frames.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

namespace {

// A spirit stays hidden once it has stopped within 28 pixels of the partner.
bool ArrivedSpirit(const ObjectRecord& h) {
    // 784 is 28 squared. DrawnInFrame zeroes vx and vy once the spirit is within 24 px of the
    // partner, so a settled spirit always passes this test and is no longer drawn.
    return h.state == HostileDrawnIn && h.vx == 0 && DistanceSquared(h.x, h.y, Partner.x, Partner.y) < 784;
}

bool OutOfView(const ObjectRecord& h) {
    // The view window is centred on CameraX + 272, CameraY + 240, with half-widths 480 and 330.
    // For example, x = CameraX + 760 gives |488| > 480, so the record is skipped.
    return std::fabs(h.x - CameraX - 272) > 480 || std::fabs(h.y - CameraY - 240) > 330;
}

// Blinking off on odd pairs of frames once t passes `from`.
bool BlinkedOut(int32_t t, int32_t from) { return t > from && t / 2 % 2 == 1; }

// A halo's strength over its 32-frame cycle: rising over 4 frames, falling over the last 4.
int32_t HaloAlpha(int32_t u, int32_t m) {
    // For u 0..3 the strength ramps up, so u = 2 with m = 255 gives 127. For u 28..31 it falls, so
    // u = 30 also gives 127. Between those it holds at m.
    if (u < 4) return u * m / 4;
    if (u > 27) return (32 - u) * m / 4;
    return m;
}

// Draws three halos on the same 32-frame cycle, offset by 0, 12 and 24 frames so they pulse in
// turn. Each halo's scale comes from Lin of its phase u, and each picks a new spin once per cycle
// from f / 32 times a multiplier, mod 256. A launched spirit's halos are drawn at half strength (d
// = 2).
void DrawSpiritHalos(const ObjectRecord& h, float y) {
    const int32_t f = SceneFrame;
    const int32_t d = h.state == HostileLaunched ? 2 : 1;
    int32_t u = f % 32;
    BlendAlpha(HaloAlpha(u, 255) / d);
    Sprite(h.x, y, Lin(u, 0.01, 0.8), SpinOf(WrapMul(f / 32, 137) % 256), SheetCell(SheetEf29, u / 2));
    u = WrapAdd(f, 12) % 32;
    BlendAlpha(HaloAlpha(u, 255) / d);
    Sprite(h.x, y, Lin(u, 0.005, 0.8), SpinOf(WrapMul(WrapAdd(f, 12) / 32, 77) % 256),
           SheetCell(SheetEf29, WrapAdd(f, 16) % 32 / 2));
    u = WrapAdd(f, 24) % 32;
    BlendAlpha(HaloAlpha(u, 224) / d);
    const double spin = SpinOf(WrapMul(WrapAdd(f, 24) / 32, 77) % 256);
    for (int i = 0; i < 2; ++i) Sprite(h.x, y, Lin(u, 0.005, 0.8), spin, SheetCell(SheetEf28, f % 32 / 2));
}

// The roaming enemy's hit points above it, and its pink tint when low.
void DrawRoamingHitPoints(const ObjectRecord& h, int32_t sh) {
    // Must run before DrawEnemySprite for the same record, because the pink tint set here is left
    // in place for that sprite. DrawHostiles clears the tint with BrightWhite before the next
    // record.
    const int32_t t = h.timer, v = h.value;
    BlendOpaque();
    DrawNumber(h.x, h.y - 96 + static_cast<float>(sh), static_cast<uint32_t>(v), 0, 5, 1);
    // Below 100 points the tint shows on 2 frames in 8. Below 20 it shows on 2 frames in 4; the t
    // % 4 test also covers most frames of the slower pattern.
    if ((v < 100 && t % 8 < 2) || (v < 20 && t % 4 < 2)) SetDrawBright(255, 160, 160);
}

// One cell of "en01" by state; c is the size step (5 for the roaming enemy).
void DrawEnemySprite(const ObjectRecord& h, int32_t c, int32_t sh) {
    // s is the drawn scale: 1 for site enemies and spirits (c = 0), 6 for the roaming enemy (c =
    // 5). The value turn = 1 - facing picks the mirrored cell.
    const int32_t t = h.timer, s = c + 1;
    const int graph = SheetCell(SheetEn01, HostileSpriteSet(h));
    const float x = h.x, y = h.y + 2 + static_cast<float>(sh);
    const int turn = 1 - h.facing;
    const double turning = SpinOf(t % 32 * 8);
    // Only item carriers (flag set by SpawnIssued) get this second, additive copy. t / 2 % 2 gives
    // the full level on two frames of every four and 0 on the other two, which makes the copy
    // blink.
    const auto carrierFlash = [&](int32_t level, double scale, double angle) {
        if (h.flag == 0) return;
        BlendAdd(t / 2 % 2 * level);
        Sprite(x, y, scale, angle, graph, turn);
    };
    switch (h.state) {
    case HostileIssued: {
        BlendOpaque();
        // Growing out of the site over 36 frames.
        const double scale = t < 36 ? MulConst(static_cast<float>(WrapMul(t, s)), 0.027777778) : s;
        // Scale is t·s / 36 while issuing, so t = 18 with s = 1 draws at half size. From t = 36
        // on, the enemy is drawn at its full size s.
        Sprite(x, y, scale, 0, graph, turn);
        carrierFlash(128, scale, 0);
        break;
    }
    case HostileLaunched:
        SetDrawBright(180, 180, 180);
        BlendAlpha(160);
        // The break skips drawing on blink frames. A launched enemy starts blinking after 500
        // frames (a sturdy one after 200), ahead of LaunchedFrame returning it to idle at 600 (300
        // for sturdy).
        if (BlinkedOut(t, 500) || (h.kind == HostileKindSturdy && BlinkedOut(t, 200))) break;
        // A launched roaming enemy is drawn without the spin and without the carrier flash.
        if (h.spawnMode == SpawnRoaming) {
            Sprite(x, y, s, 0, graph, turn);
        } else {
            Sprite(x, y, s, turning, graph, turn);
            carrierFlash(128, s, turning);
        }
        break;
    case HostileCarried:
        BlendOpaque();
        Sprite(x, y, s, turning, graph, turn);
        carrierFlash(128, s, turning);
        // A carried enemy gets an additive ef05 glow over its body, at scale c / 2 + 0.7.
        BlendAdd(48);
        Sprite(x, y, Single(c / 2 + 0.7), turning, SheetCell(SheetEf05, 0));
        break;
    case HostileThrown:
        BlendOpaque();
        // A thrown enemy turns 8 angle steps per timer frame and disappears on blink frames after
        // 500. Its glow is drawn regardless.
        if (!BlinkedOut(t, 500)) Sprite(x, y, s, SpinOf(WrapMul(8, t) % 256), graph, turn);
        BlendAdd(128);
        Sprite(x, y, Single(c / 2 + 0.8), turning, SheetCell(SheetEf05, 0));
        break;
    default:
        BlendOpaque();
        Sprite(x, y, s, 0, graph, turn);
        carrierFlash(160, s, 0);
        break;
    }
}

// The five afterimages of an attack object at its trail, oldest first; the j-th only
// once the object has lived 5 - j frames.
template <typename Draw>
void Afterimages(const ObjectRecord& h, int32_t sh, Draw draw) {
    // Index 4 - j makes j = 0 the oldest of the five newest trail entries, and callers fade it
    // most through their (j + 1) / 5 levels. The timer test skips entries not yet written since
    // spawn: at timer 3 only j = 2..4 are drawn.
    for (int j = 0; j < 5; ++j) {
        if (h.timer < 5 - j) continue;
        draw(j, static_cast<float>(h.trailX[4 - j]), static_cast<float>(h.trailY[4 - j] + sh));
    }
}

void DrawAttackObject(const ObjectRecord& h, int32_t sh) {
    // issuing marks the HostileIssued lead-in. Several kinds draw it as a shrinking or fading
    // cell, and some draw nothing during it or only during it. turning advances 8 steps per scene
    // frame, slow advances 1, and own uses the record's angle.
    const int32_t t = h.timer, f = SceneFrame;
    const float x = h.x, y = h.y + static_cast<float>(sh);
    const double own = SpinOf(h.angle), turning = SpinOf(WrapMul(8, f) % 256), slow = SpinOf(f % 256);
    const bool issuing = h.state == HostileIssued;
    switch (h.kind) {
    case HostileKindAimedShot:
    case HostileKindRoamingShot: {
        const int g = SheetCell(SheetEf17, 0);
        // The aimed shot is drawn fainter and smaller than the roaming shot, both for its
        // afterimages and for its body.
        const int32_t level = h.kind == HostileKindAimedShot ? 32 : 64;
        const double scale = h.kind == HostileKindAimedShot ? 0.7 : 1.0;
        Afterimages(h, sh, [&](int j, float ax, float ay) {
            BlendAlpha(level * (j + 1) / 5);
            Sprite(ax, ay, scale, turning, g);
        });
        BlendAlpha(h.kind == HostileKindAimedShot ? 160 : 224);
        Sprite(x, y, scale, turning, g);
        break;
    }
    case HostileKindRingShot:
        if (issuing) {
            // Level (8 - t)·20 and scale (8 - t)·0.15625 both shrink toward 0 as t nears 8. For
            // example, t = 4 gives level 80 and scale 0.625.
            BlendAdd(WrapMul(WrapSub(8, t), 20));
            Sprite(x, y, MulConst(static_cast<float>(WrapSub(8, t)), 0.15625), turning, SheetCell(SheetEf40, 0));
        } else {
            BlendAdd(255);
            Sprite(x, y, 1.25, turning, SheetCell(SheetEf40, 0));
        }
        break;
    case HostileKindHomingShot:
        BlendAlpha(255);
        // Cycles through three cells of ef39, changing every two scene frames.
        Sprite(x, y, 1.0, own, SheetCell(SheetEf39, f / 2 % 3));
        break;
    case HostileKindMine: {
        const int glow = SheetCell(SheetEf44, 7);
        Afterimages(h, sh, [&](int j, float ax, float ay) {
            BlendAdd(48 * (j + 1) / 5);
            Sprite(ax, ay, Single((j + 1) * 0.14), 0, glow);
        });
        BlendAdd(128);
        Sprite(x, y, 0.7, 0, glow);
        BlendAlpha(255);
        Sprite(x, y, 1.0, SpinOf(f / 2 % 16 * 16), SheetCell(SheetEf42, 3));
        break;
    }
    case HostileKindBlast: {
        const int glow = SheetCell(SheetEf44, 7);
        if (issuing) {
            BlendAdd(WrapMul(WrapSub(8, t), 20));
            // At t = 0 the scale is 8·0.2125 = 1.7, and it shrinks to 0 by t = 8.
            Sprite(x, y, MulConst(static_cast<float>(WrapSub(8, t)), 0.2125), 0, glow);
            break;
        }
        BlendAdd(255);
        // Lin of t / 2 % 2 switches between two sizes every two frames. For the first 12 frames a
        // second ring fades with level (12 - t)·128 / 12, which is 64 at t = 6.
        Sprite(x, y, Lin(t / 2 % 2, 0.15, 1.7), 0, glow);
        if (t < 12) {
            BlendAdd(WrapMul(WrapSub(12, t), 128) / 12);
            Sprite(x, y, Lin(t, 0.25, 1.5), 0, glow);
        }
        break;
    }
    case HostileKindBrakingShot: {
        const int g = SheetCell(SheetEf42, 0);
        Afterimages(h, sh, [&](int j, float ax, float ay) {
            BlendAdd(64 * (j + 1) / 5);
            Sprite(ax, ay, 1.0, own, g);
        });
        BlendAlpha(255);
        Sprite(x, y, 1.0, own, g);
        break;
    }
    case HostileKindSpray:
        BlendAdd(208);
        Sprite(x, y, 1.0, own, SheetCell(SheetEf40, 1));
        break;
    case HostileKindSweepShot:
        // Sweep shots draw nothing while issuing. Their afterimages use cells 1 to 5 of ef44, one
        // per j.
        if (issuing) break;
        Afterimages(h, sh, [&](int j, float ax, float ay) {
            BlendAdd(64 * (j + 1) / 5);
            Sprite(ax, ay, 2.0, turning, SheetCell(SheetEf44, 1 + j));
        });
        BlendAdd(224);
        Sprite(x, y, 2.0, turning, SheetCell(SheetEf44, 0));
        BlendAdd(48);
        Sprite(x, y, 2.5, turning, SheetCell(SheetEf44, 0));
        break;
    case HostileKindFanShot:
        BlendAdd(255);
        Sprite(x, y, 1.0, own, SheetCell(SheetEf40, 2));
        break;
    case HostileKindCrossBeam:
        // Cross beams are drawn only while issuing, at alpha 128.
        if (!issuing) break;
        BlendAlpha(128);
        Sprite(x, y, 1.0, own, SheetCell(SheetEf45, 1));
        break;
    case HostileKindDrift: {
        // The angle field holds a cell number here.
        const double spin = SpinOf(WrapMul(2, WrapAdd(f, 4 * h.param)) % 256);
        BlendAlpha(issuing ? 128 : 255);
        Sprite(x, y, issuing ? 0.3 : 1.0, spin, SheetCell(SheetEf43, 1 + h.angle));
        break;
    }
    case HostileKindTurret: {
        if (!issuing) {
            BlendAdd(255);
            Sprite(x, y, 0.5, 0, SheetCell(SheetEf44, 8));
            break;
        }
        const int g = SheetCell(SheetEf44, 9);
        // After frame 180 of issue the turret fades out with level (196 - t)·255 / 16. That is 127
        // at t = 188 and 0 at t = 196.
        if (t > 180) {
            BlendAdd(WrapMul(WrapSub(196, t), 255) / 16);
            Sprite(x, y, 1.0, slow, g);
            break;
        }
        BlendAdd(255);
        Sprite(x, y, 1.0, slow, g);
        BlendAdd(128);
        // Table entries are divided by 256 here as in DirX, and the result is then scaled by 0.1.
        // The pulsing copy's scale therefore swings about 1.1 by at most 0.1, completing a cycle
        // as 4f wraps.
        const float wave = MulConst(MulConst(SinTable[Dir(static_cast<uint8_t>(WrapMul(4, f)))], 0.00390625), 0.1);
        Sprite(x, y, Single(static_cast<double>(wave) + 1.1), slow, g);
        // During the first 16 frames a shrinking ring from scale Lin(t) fades with level (16 -
        // t)·192 / 16.
        if (t <= 15) {
            BlendAdd(WrapMul(WrapSub(16, t), 192) / 16);
            Sprite(x, y, Lin(t, 0.2, 1.0), slow, g);
        }
        break;
    }
    case HostileKindLaser:
        BlendAdd(255);
        for (int i = 0; i < 2; ++i) Sprite(x, y, 1.0, own, SheetCell(SheetEf42, 1));
        break;
    case HostileKindBall:
        if (issuing) {
            // While issuing, alpha is (12 - t)·160 / 12 and scale is (12 - t) / 12, so t = 6 gives
            // alpha 80 at half size.
            BlendAlpha(WrapMul(WrapSub(12, t), 160) / 12);
            Sprite(x, y, MulConst(static_cast<float>(WrapSub(12, t)), 0.083333336), slow, SheetCell(SheetEf43, 0));
        } else {
            BlendAlpha(255);
            for (int i = 0; i < 2; ++i) Sprite(x, y, 1.0, slow, SheetCell(SheetEf43, 0));
        }
        break;
    default:
        break;
    }
}

void DrawBoss(const ObjectRecord& h, int32_t sh) {
    // Uses the stage's boss sheet cell from BossFrame, drawn 10 px above the record's y.
    const int graph = SheetCell(SheetEn10, BossFrame(h));
    const int turn = 1 - h.facing;
    // The stage-G boss's charge leaves afterimages and a blue glow.
    const bool charge = h.kind == HostileKindBossFirst + 6 && h.state == BossAttack && h.param != 0;
    if (charge) {
        for (int j = 0; j < 5; ++j) {
            BlendAdd(192 * (j + 1) / 5);
            // The afterimages take the same 10 px lift as the body. They get brighter toward j =
            // 4, the newest trail entry.
            Sprite(h.trailX[4 - j], static_cast<float>(h.trailY[4 - j] - 10 + sh), 1.0, 0, graph, turn);
        }
    }
    BlendOpaque();
    const float y = h.y - 10 + static_cast<float>(sh);
    Sprite(h.x, y, 1.0, 0, graph, turn);
    if (charge) {
        SetDrawBright(128, 128, 255);
        // The blue glow copy drops from 255 to 128 whenever BlinkBit is set.
        BlendAdd(255 - 127 * BlinkBit());
        Sprite(h.x, y, 1.0, 0, graph, turn);
        // Restores white so the blue tint does not carry into the next record.
        BrightWhite();
    }
}

}  // namespace

void DrawHostiles(int32_t sh) {
    for (const ObjectRecord& h : HostilePool) {
        // State 0 marks a free slot.
        if (h.state == 0 || ArrivedSpirit(h) || OutOfView(h)) continue;
        BrightWhite();
        const float y = h.y + 2 + static_cast<float>(sh);
        if (h.kind == HostileKindSpirit) {
            // A blinking launched spirit skips both its halos and its body for that frame.
            if (h.state == HostileLaunched && BlinkedOut(h.timer, 500)) continue;
            DrawSpiritHalos(h, y);
        }
        // Kinds 0 to 8 are drawn at scale 1, 9 to 23 as attack objects, 26 to 29 as the roaming
        // enemy, and 30 to 37 as bosses. Kinds 24 and 25 fall through every branch and draw
        // nothing.
        if (h.kind <= HostileKindSpirit) {
            DrawEnemySprite(h, 0, sh);
        } else if (h.kind <= HostileKindBall) {
            DrawAttackObject(h, sh);
        } else if (h.kind >= HostileKindRoaming && h.kind <= HostileKindRoamingLast) {
            DrawRoamingHitPoints(h, sh);
            DrawEnemySprite(h, 5, sh);
        } else if (h.kind >= HostileKindBossFirst && h.kind <= HostileKindBossLast) {
            DrawBoss(h, sh);
        }
    }
    // Leaves the brightness white for whatever layer draws next.
    BrightWhite();
}
