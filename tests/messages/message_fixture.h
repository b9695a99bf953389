// The message window headless: the frame's fixture, a minimal stage (scene 4, the heroine,
// the partner, two live sites) and small hand-made messages in the tables.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "frame/frame_fixture.h"
#include "frame/trig_random.h"
#include "messages/message_tables.h"
#include "stage/message_window.h"
#include "stage/stage_globals.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"

struct RecordSpec {
    uint8_t portrait;
    uint8_t time;
};

// A message of the given records, lines "<tag> r" / "", end marker `last` on the last one.
inline void WriteTestMessage(Message& msg, std::initializer_list<RecordSpec> specs, uint8_t last = 1,
                             const char* tag = "line") {
    std::memset(&msg, 0, sizeof msg);
    int r = 0;
    for (const RecordSpec& spec : specs) {
        MessageRecord& rec = msg.records[r];
        rec.portrait = spec.portrait;
        rec.time = spec.time;
        std::snprintf(rec.line1, sizeof rec.line1, "%s %d", tag, r);
        ++r;
    }
    if (r > 0) msg.records[r - 1].endMarker = last;
}

class MessageTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        InstallMessages();
        InstallMessageWindow();
        std::memset(&MessageState, 0, sizeof MessageState);
        std::memset(TipShown, 0, sizeof TipShown);
        MessageFrames = 0;
        MessageWindowOpening = 0;
        MessageWindowClosing = 0;
        std::memset(MissionMessages, 0, sizeof MissionMessages);
        std::memset(TipMessages, 0, sizeof TipMessages);
        std::memset(NewsMessagesA, 0, sizeof NewsMessagesA);
        std::memset(NewsMessagesB, 0, sizeof NewsMessagesB);
        std::memset(NewsArchive, 0, sizeof NewsArchive);
        std::memset(EventDialogues, 0, sizeof EventDialogues);
        BuildTrigTables();
        SeedRandom(12345);
        ClearActors();
        ClearHostilePool();
        ClearEmoteSlots();
        ClearSiteTable();
        ClearStageGlobals();
        Heroine.x = 400;
        Partner.x = 300;
        SiteTable[0].state = 1;
        SiteTable[1].state = 2;
        SceneId = SceneStage;
        SceneFrame = 1;
        StageNumber = 1;
        SettingsBlock.MessagesOn = 1;
        ProgressBlock.OptionC = 0;
        ResetKeys();
    }
    void ResetKeys() {
        std::memset(HoldText, 0, sizeof HoldText);
        std::memset(HoldAttack, 0, sizeof HoldAttack);
    }
    // n updates of the window (no keys).
    void Run(int n) {
        for (int i = 0; i < n; ++i) UpdateMessageWindow();
    }
    // Updates until the window closes; the count, or -1 after `limit`.
    int RunUntilClosed(int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            UpdateMessageWindow();
            if (MessageState.MessageOpen == 0) return i;
        }
        return -1;
    }
    // Puts a boss into slot 7 as the stage's boss start does.
    ObjectRecord& SpawnBoss(float x) {
        ObjectRecord& boss = HostilePool[7];
        boss.state = 5;
        boss.spawnMode = 2;
        boss.kind = static_cast<uint8_t>(30 + StageNumber);
        boss.x = x;
        boss.timer = 77;
        BossIndex = 7;
        BossPhase = 1;
        return boss;
    }
};
