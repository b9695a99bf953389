// Stage H's anti-purification gauge in play: the stage run as the title starts it, the last
// lap reached (its gates opened), the heroine at the boss door, the dialogues advanced with
// ATTACK, the boss struck below 600 so it takes its second form; then the game's own update
// runs the ritual, and the frame painted at ritual timer 400 shows the gauge on the target
// site: the pixels round the site differ from the same frame with the boss aiming at no site.
// The same frame is then found in the recorded stage-H clearing run, when there is one.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "stage_session_fixture.h"
#include "frame/frame_state.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "stage/message_window.h"
#include "stage/stage_draw.h"
#include "stage/stage_globals.h"
#include "stage/stage_map.h"
#include "stage/stage_math.h"
#include "stage/stage_pools.h"
#include "fight_frames.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t Attack = 0x10;

class RitualGauge : public StandInSessionTest {
protected:

    // One pass with the heroine kept unhurt (her defeat would stop the boss for good); a
    // dialogue that holds the game is advanced with ATTACK taps.
    static bool Pass(int i) {
        Heroine.counter = 60;
        const uint32_t word = MessageState.EventPause != 0 && i % 2 == 0 ? Attack : 0;
        return StagePass(word) && StageRunning();
    }

    // The screen painted as it stands; the pixels of the 96 x 96 box round (cx, cy).
    static std::vector<uint32_t> Painted(int cx, int cy) {
        ClearDrawScreen();
        PaintStage(0);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        ScreenFlip();
        const uint32_t* screen = headless::FrontScreen();
        std::vector<uint32_t> box;
        for (int y = cy - 48; y < cy + 48; ++y)
            for (int x = cx - 48; x < cx + 48; ++x)
                box.push_back(x >= 0 && y >= 0 && x < 640 && y < 480 ? screen[x + 640 * y] & 0xffffff : 0);
        return box;
    }

    // The boss at its ritual's frame: the pixels round its target site, with the site in the
    // middle of the view, differ from the same frame with the boss aiming at no site.
    static void ExpectGaugeOnTarget(ObjectRecord* boss) {
        ASSERT_LT(boss->angle, SiteTableSize);
        const SiteRecord& site = SiteTable[boss->angle];
        ASSERT_GE(site.state, 1);
        ASSERT_LE(site.state, 5);
        ShakeCounter = 0;
        CameraX = site.x - 320;
        CameraY = site.y - 240;
        const std::vector<uint32_t> withGauge = Painted(320, 230);
        const uint8_t target = boss->angle;
        boss->angle = 255;  // aiming at no site: no gauge
        const std::vector<uint32_t> without = Painted(320, 230);
        boss->angle = target;
        int differing = 0;
        for (size_t p = 0; p < withGauge.size(); ++p) differing += withGauge[p] != without[p];
        EXPECT_GT(differing, 500) << "the gauge is not drawn round the target site";
    }
};

TEST_F(RitualGauge, AFrameAtRitualTimer400ShowsItOnTheTargetSite) {
    ASSERT_TRUE(StartRecordedStage(7, 4242));
    StagePaintingOff = 1;
    int i = 0;
    while (SceneFrame < 180) ASSERT_TRUE(Pass(i++));
    // The last lap with its gates open, the heroine in the boss door.
    Lap = 7;
    LapFrame = 0;
    int doorColumn = -1, doorRow = -1;
    for (int r = 0; r < MapSizeY(); ++r)
        for (int c = 0; c < MapSizeX(); ++c) {
            const int chip = MapChip(c, r);
            if (chip >= ChipGateClosed && chip < ChipGateClosed + 3) SetMapChip(c, r, chip + ChipGateOpen - ChipGateClosed);
            if (chip == ChipBossDoor && doorColumn < 0) doorColumn = c, doorRow = r;
        }
    ASSERT_GE(doorColumn, 0) << "no boss door on stage H's map";
    // Her box within the door's column, at the middle of its run of chips.
    int doorEnd = doorRow;
    while (MapChip(doorColumn, doorEnd + 1) == ChipBossDoor) ++doorEnd;
    doorRow = (doorRow + doorEnd) / 2;
    for (; i < 400 && BossPhase < 1; ++i) {
        Heroine.x = static_cast<float>(doorColumn * 32 + 16);
        Heroine.y = static_cast<float>(doorRow * 32 + 16);
        Heroine.vx = Heroine.vy = 0;
        ASSERT_TRUE(Pass(i));
    }
    ASSERT_EQ(BossPhase, 1);
    for (int k = 0; k < 4000 && BossPhase < 2; ++k) ASSERT_TRUE(Pass(i++));
    ASSERT_GE(BossPhase, 2);
    ObjectRecord* boss = BossRecord();
    ASSERT_NE(boss, nullptr);
    boss->value = 599;  // struck below the second form's threshold

    // The second form's dialogue, its hover, the ritual's start on a site and its course.
    for (int k = 0; k < 8000; ++k) {
        boss = BossRecord();
        ASSERT_NE(boss, nullptr);
        if (boss->state == 4 && boss->param == 100 && boss->timer == 400) break;
        ASSERT_TRUE(Pass(i++));
    }
    ASSERT_TRUE(boss->state == 4 && boss->param == 100 && boss->timer == 400) << "no ritual reached its frame 400";
    ExpectGaugeOnTarget(boss);
}

// The same frame in the recorded stage-H clearing run, as its playback reaches it.
TEST_F(RitualGauge, TheClearingRunShowsItOnTheTargetSiteAtRitualTimer400) {
    const fs::path fixture = fs::path(ZANTHIRA_SOURCE_DIR) / "tests" / "fixtures" / "clear_H.rep";
    if (!fs::exists(fixture)) GTEST_SKIP() << "no stage-H clearing run (tests/fixtures/clear_H.rep)";
    fs::copy_file(fixture, "Replay/clear_H.rep");
    const FightFrame found = PlayToFightFrame("clear_H.rep", "ritual400", 0);
    if (found.pass == 0) GTEST_SKIP() << "the stage-H clearing run has no ritual that reaches its timer 400";
    ObjectRecord* boss = BossRecord();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->state == 4 && boss->param == 100 && boss->timer == 400);
    ExpectGaugeOnTarget(boss);
}

}  // namespace
