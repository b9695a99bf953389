// The ending picture and the credits: what ends them, how long they run, and the windows
// of the credits' cards and lines at their boundary frames.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "frame/sheet_slots.h"

namespace {

class EndingCredits : public ScreenTest {};

// ChangeVolumeSoundMem on every effect: the sign of a resource reload.
int ReloadCalls() { return static_cast<int>(std::count_if(headless::KitCalls().begin(), headless::KitCalls().end(),
                                                          [](const headless::KitCall& c) { return c.op == headless::CallChangeVolumeSoundMem; })); }

TEST_F(EndingCredits, TheEndingWaitsForAFreshPressThenHandsOver90FramesLater) {
    SceneId = SceneWithoutHandler;
    PassWith(PadAttack);  // ATTACK held since the results
    SceneId = SceneEndingPicture;
    SceneFrame = 1;
    for (int i = 0; i < 50; ++i) PassWith(PadAttack);
    EXPECT_EQ(SceneId, SceneEndingPicture);
    EXPECT_EQ(SceneFrame, 1);
    RunFramePass();  // released
    headless::RecordKitCalls(true);
    PassWith(PadAttack);
    EXPECT_EQ(SceneFrame, 11);
    for (int i = 1; i < 90; ++i) PassWith(i < 30 ? PadAttack : 0);  // holding on changes nothing
    EXPECT_EQ(SceneId, SceneEndingPicture);
    EXPECT_EQ(ReloadCalls(), 0);
    RunFramePass();
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(SceneFrame, 1);
    EXPECT_EQ(ZoomFadeTimer, 30);  // the capture was taken
    EXPECT_GT(ReloadCalls(), 0);
}

TEST_F(EndingCredits, HeldAttackRunsTheCreditsFourTimesFasterFromTheirFirstFrame) {
    SceneId = SceneWithoutHandler;
    PassWith(PadAttack);
    SceneId = SceneCredits;
    SceneFrame = 1;  // as the results leave it: 0 written in their handler, then the loop's step
    headless::RecordKitCalls(true);
    PassWith(PadAttack);
    EXPECT_EQ(CountCalls(headless::CallPlaySoundMem, BgmHandle), 1);  // t = 1 comes before the skip
    EXPECT_EQ(SceneFrame, 5);
    headless::RecordKitCalls(false);
    int passes = 1;
    while (SceneId == SceneCredits && passes < 2000) {
        PassWith(PadAttack);
        ++passes;
    }
    EXPECT_EQ(passes, 1000);
    EXPECT_EQ(SceneId, SceneTitle);
}

TEST_F(EndingCredits, UntouchedCreditsHandOverAtFrame4000) {
    SceneId = SceneCredits;
    SceneFrame = 3995;
    for (int t = 3995; t < 4000; ++t) {
        RunFramePass();
        EXPECT_EQ(SceneId, SceneCredits) << t;
    }
    headless::RecordKitCalls(true);
    RunFramePass();
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(CountDraws(SheetXx, 0), 0);  // the hand-over frame draws nothing more
    EXPECT_GT(ReloadCalls(), 0);
}

// The blend of the first draw of a sheet frame in one credits frame at t; -1 when not drawn.
struct Window {
    int slot, frame, t;
    int mode, param, x;  // mode -1: not drawn
};

TEST_F(EndingCredits, CardAndLineWindowsAtTheirBoundaries) {
    const Window cases[] = {
        {SheetXx2, 0, 150, -1, 0, 0},     {SheetXx2, 0, 151, 1, 15, 320},
        {SheetXx2, 0, 165, 1, 239, 320},  {SheetXx2, 0, 166, 0, 255, 320},
        {SheetXx2, 0, 483, 0, 255, 320},  {SheetXx2, 0, 484, 1, 255, 320},
        {SheetXx2, 0, 499, 1, 15, 320},   {SheetXx2, 0, 500, -1, 0, 0},
        {SheetXx2, 2, 3999, 0, 255, 320}, {SheetXx3, 0, 950, -1, 0, 0},
        {SheetXx3, 0, 951, 1, 15, 220 + 15 * 15},
        {SheetXx3, 0, 965, 1, 239, 221},  {SheetXx3, 0, 966, 0, 255, 220},
        {SheetXx3, 0, 966 + 223, 0, 255, 220}, {SheetXx3, 0, 966 + 224, 1, 255, 220},
        {SheetXx3, 0, 966 + 240, 1, 0, 220},   {SheetXx3, 0, 966 + 241, -1, 0, 0},
        {SheetXx3, 11, 3606 + 240, 1, 0, 220},
    };
    for (const Window& w : cases) {
        SceneId = SceneCredits;
        SceneFrame = w.t;
        headless::RecordKitCalls(true);
        RunFramePass();
        const headless::KitCall* call = FindDraw(w.slot, w.frame);
        if (w.mode < 0) {
            EXPECT_EQ(call, nullptr) << "slot " << w.slot << " frame " << w.frame << " t " << w.t;
            continue;
        }
        ASSERT_NE(call, nullptr) << "slot " << w.slot << " frame " << w.frame << " t " << w.t;
        EXPECT_EQ(call->blendMode, w.mode) << w.t;
        EXPECT_EQ(call->blendParam, w.param) << w.t;
        EXPECT_EQ(call->x, w.x) << w.t;
    }
}

}  // namespace
