// Every stage record and global back at its start values through the stage's own reset,
// ClearStage, and the generator seeded, so a test starts from a known stage.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "frame/trig_random.h"
#include "stage/message_window.h"
#include "stage/stage.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

// One change to each field ClearStage owns: every pool, every stage global, the editor's
// switches and the message window's state, each away from its start value.
struct StageDirt {
    const char* name;
    void (*apply)();
};
inline constexpr StageDirt EveryStageDirt[] = {
    {"actors", [] { std::memset(Actors, 0x5a, sizeof Actors); }},
    {"hostiles", [] { std::memset(HostilePool, 0x5a, sizeof HostilePool); }},
    {"player-side", [] { std::memset(PlayerSidePool, 0x5a, sizeof PlayerSidePool); }},
    {"effects", [] { std::memset(EffectPool, 0x5a, sizeof EffectPool); }},
    {"ambient", [] { std::memset(AmbientPool, 0x5a, sizeof AmbientPool); }},
    {"items", [] { std::memset(ItemPool, 0x5a, sizeof ItemPool); }},
    {"emotes", [] { std::memset(EmoteSlots, 0x5a, sizeof EmoteSlots); }},
    {"sites", [] { std::memset(SiteTable, 0x5a, sizeof SiteTable); }},
    {"radar", [] { std::memset(RadarBlips, 0x5a, sizeof RadarBlips); }},
    {"lap", [] { Lap = 5; }},
    {"lap frame", [] { LapFrame = 3; }},
    {"clear countdown", [] { ClearCountdown = 7; }},
    {"boss phase", [] { BossPhase = 2; }},
    {"boss index", [] { BossIndex = 7; }},
    {"grade allowed", [] { GradeAllowed = 1; }},
    {"heroine was hit", [] { HeroineWasHit = 1; }},
    {"hover", [] { HoverState = 1; }},
    {"riding", [] { RidingPartner = 1; }},
    {"jump hold", [] { JumpHoldFrames = 9; }},
    {"recovery", [] { RecoveryTimer = 4; }},
    {"special", [] { SpecialTimer = -1; }},
    {"heroine shots", [] { HeroineShotCount = 2; }},
    {"roaming active", [] { RoamingActive = 1; }},
    {"roaming group", [] { RoamingGroup = 3; }},
    {"spawns since carrier", [] { SpawnsSinceCarrier = 5; }},
    {"camera x", [] { CameraX = 100; }},
    {"camera y", [] { CameraY = 100; }},
    {"camera target x", [] { CameraTargetX = 100; }},
    {"camera target y", [] { CameraTargetY = 100; }},
    {"camera mode", [] { CameraMode = 2; }},
    {"shake", [] { ShakeCounter = 6; }},
    {"flash remaining", [] { FlashRemaining = 4; }},
    {"flash length", [] { FlashLength = 4; }},
    {"editor play-test", [] { EditorPlayTest = 1; }},
    {"editor mouse outside", [] { EditorMouseOutside = 1; }},
    {"message kind", [] { MessageState.MessageKind = 5; }},
    {"message open", [] { MessageState.MessageOpen = 1; }},
    {"next news id", [] { MessageState.NextNewsId = 9; }},
    {"message id", [] { MessageState.MessageId = 2; }},
    {"event pause", [] { MessageState.EventPause = 1; }},
    {"news timer", [] { MessageState.NewsTimer = 99999; }},
    {"message line", [] { MessageState.MessageLine = 7; }},
    {"next news kind", [] { MessageState.NextNewsKind = 9; }},
    {"message frames", [] { MessageFrames = 40; }},
    {"window opening", [] { MessageWindowOpening = 12; }},
    {"window closing", [] { MessageWindowClosing = 3; }},
};

// Random draws counted from a mark (fewer than 624 between marks).
inline int& DrawMark() {
    static int mark = 0;
    return mark;
}
inline void MarkDrawsHere() { DrawMark() = Random.readIndex; }
// Draws since the mark; moves the mark.
inline int Draws() {
    const int n = (Random.readIndex - DrawMark() + 624) % 624;
    DrawMark() = Random.readIndex;
    return n;
}

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        SeedRandom(12345);
        ClearStage();
    }
};
