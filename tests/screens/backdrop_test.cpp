// The title backdrop at known frames: pixels of the introduction, and the call record of
// the logo, the captions, the stage choice, the menu screens' view and the transitions.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "frame/sheet_slots.h"

namespace {

class Backdrop : public ScreenTest {
public:
    // One backdrop drawn from the state as it stands, recorded.
    void DrawRecorded() {
        // Recording is switched on before the draw so that FindDraw and CountDraws see only this
        // backdrop's calls once the caller has cleared earlier ones.
        headless::RecordKitCalls(true);
        DrawTitleBackdrop();
    }
    // The front screen is read as rows 640 pixels wide, so (320, 240) is element 240 * 640 + 320 =
    // 153920. The value is compared to 0xFFFFFF for white and 0 for black.
    static uint32_t Pixel(int x, int y) { return headless::FrontScreen()[y * 640 + x]; }
};

TEST_F(Backdrop, TheIntroductionCoverAtKnownFrames) {
    EnterTitle();
    for (int t = 1; t <= 11; ++t) {
        RunFramePass();
        // Pixels on the centre row are sampled 5 either side of 40 * t from the centre. At t = 7,
        // r is 280, so x 595 is white and x 605 black. From t = 8 the outer sample passes 640, so
        // the check is skipped.
        const int r = 40 * t;
        EXPECT_EQ(Pixel(320, 240), 0xFFFFFFu) << t;
        if (r + 5 < 320) {
            EXPECT_EQ(Pixel(320 + r - 5, 240), 0xFFFFFFu) << t;
            EXPECT_EQ(Pixel(320 + r + 5, 240), 0u) << t;
        }
        // The top-left corner stays black only for the first nine passes.
        if (t < 10) {
            EXPECT_EQ(Pixel(0, 0), 0u) << t;
        }
    }
    // By frame 20 the whole screen is white. It is sampled every 37 rows and every 41 columns.
    RunUntilFrame(20);
    RunFramePass();
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; x += 41) EXPECT_EQ(Pixel(x, y), 0xFFFFFFu) << x << "," << y;
    // Only frame 139's calls are recorded here. The back sheet is expected as a rotated draw, and
    // a white box with blend mode 2 at 15 must be among the calls.
    RunUntilFrame(139);
    headless::RecordKitCalls(true);
    RunFramePass();
    const headless::KitCall* back = FindDraw(SheetBack, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->op, headless::CallDrawRotaGraph);
    // The recorded scale is a double, so the expected 1.2 goes through float first to match.
    EXPECT_EQ(back->scale, static_cast<double>(1.2f));
    bool white = false;
    for (const headless::KitCall& c : headless::KitCalls())
        white |= c.op == headless::CallDrawBox && c.colour == ColourWhite && c.blendMode == 2 && c.blendParam == 15;
    EXPECT_TRUE(white);
}

TEST_F(Backdrop, ConfirmingThePromptMovesTheLogoToItsRisingPlace) {
    EnterTitle();
    RunUntilFrame(181);
    DrawRecorded();  // frame 181 unconfirmed: the logo still sliding
    const headless::KitCall* before = FindDraw(SheetTit1, 0);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->x, 224);
    EXPECT_EQ(before->y, 210);
    headless::ClearKitCalls();
    // A confirming press on this pass moves the logo from (224, 210) to (214, 196) on the same
    // frame's draw. The caption starts far to the left.
    PassWith(PadAttack);
    const headless::KitCall* after = FindDraw(SheetTit1, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->x, 214);
    EXPECT_EQ(after->y, 196);
    const headless::KitCall* caption = FindDraw(SheetFont07, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->x, -239);  // off screen to the left
    RunUntilFrame(212);
    headless::ClearKitCalls();
    RunFramePass();  // the menu's first frame
    const headless::KitCall* sub = FindDraw(SheetFont17, 0);
    ASSERT_NE(sub, nullptr);
    // The expected x is 99, written as 112 less 13.
    EXPECT_EQ(sub->x, 112 - 13);
    EXPECT_EQ(sub->y, 215);
}

TEST_F(Backdrop, SlideOffsetsAfterAStageStep) {
    ScoreTable[0].cleared = 1;
    SceneId = SceneTitle;
    SceneFrame = 600;
    TitleMenuItem = TitleStageChoice;
    StageNumber = 0;
    // These are the stage name's offsets from x 320 on the ten frames from the step. The left
    // arrow stays blended (mode 1) while the offset is above 0.
    const int expected[] = {13, 11, 9, 7, 5, 4, 2, 1, 1, 0};
    headless::RecordKitCalls(true);
    PassWith(PadRight);
    for (int i = 0; i < 10; ++i) {
        // After the right step StageNumber is 1, and it picks the name's frame in the sheet.
        const headless::KitCall* name = FindDraw(SheetFont09, StageNumber);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->x - 320, expected[i]) << i;
        const headless::KitCall* left = FindDraw(SheetCsl, 0);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->blendMode, expected[i] > 0 ? 1 : 0) << i;
        headless::ClearKitCalls();
        RunFramePass();
    }
}

TEST_F(Backdrop, GradesInRangeAreDrawnWithTheirFlashAndOthersNot) {
    SceneId = SceneTitle;
    TitleMenuItem = TitleStageChoice;
    StageNumber = 2;
    ScoreTable[2].cleared = 1;
    ScoreTable[2].topGrade[0] = 12;
    int flashes = 0;
    // Over the 64 frames 640 to 703, t % 64 > 60 holds only for 701, 702 and 703. Those frames
    // draw the grade's caption twice, and three of them draw the picture twice.
    for (int t = 640; t < 704; ++t) {
        SceneFrame = t;
        DrawRecorded();
        EXPECT_EQ(CountDraws(SheetRank2, 12), t % 64 > 60 ? 2 : 1) << t;
        flashes += CountDraws(SheetRank, 12) == 2;
    }
    EXPECT_EQ(flashes, 3);
    // Grade 200 lies past the 13 frames checked below, so neither sheet's handle may appear.
    ScoreTable[2].topGrade[0] = 200;
    DrawRecorded();
    for (const headless::KitCall& c : headless::KitCalls())
        for (int f = 0; f < 13; ++f) EXPECT_TRUE(c.handle != SheetHandles[SheetRank][f] && c.handle != SheetHandles[SheetRank2][f]);
    // No grade for a stage not cleared; the fourth label is faint.
    ScoreTable[2].cleared = 0;
    ScoreTable[2].topGrade[0] = 12;
    DrawRecorded();
    EXPECT_EQ(CountDraws(SheetRank, 12), 0);
    ASSERT_NE(FindDraw(SheetFont10, 3), nullptr);
    EXPECT_EQ(FindDraw(SheetFont10, 3)->blendParam, 128);
}

TEST_F(Backdrop, OptionLabelsOnlyWhileOn) {
    SceneId = SceneTitle;
    SceneFrame = 600;
    TitleMenuItem = TitleStageChoice;
    // With OptionA at 2 and OptionB at 1, label 6 is not drawn and label 7 is drawn once at x 370.
    ProgressBlock.OptionA = 2;
    ProgressBlock.OptionB = 1;
    DrawRecorded();
    EXPECT_EQ(CountDraws(SheetFont20, 6), 0);
    ASSERT_EQ(CountDraws(SheetFont20, 7), 1);
    EXPECT_EQ(FindDraw(SheetFont20, 7)->x, 370);
}

// What the backdrop leaves for the menu screens, and their view of it.
TEST_F(Backdrop, TheMenuScreensSeeDimCaptionsThePanelAndTheHeading) {
    SceneId = SceneHighScores;
    SceneFrame = 900;
    TitleMenuItem = TitleHighScores;
    DrawRecorded();
    for (int k = 0; k < 6; ++k) {
        const headless::KitCall* caption = FindDraw(SheetFont07, k);
        ASSERT_NE(caption, nullptr);
        // Caption 1 can also be the heading at y 40 drawn at full size. The first match is skipped
        // when it is that one.
        if (k == 1 && caption->y == 40) continue;
        EXPECT_EQ(caption->scale, 0.75) << k;
        EXPECT_EQ(caption->brightR, 192) << k;
    }
    bool panel = false, heading = false;
    for (const headless::KitCall& c : headless::KitCalls()) {
        panel |= c.op == headless::CallDrawBox && c.y == 65 && c.y2 == 415 && c.blendParam == 96;
        heading |= c.handle == SheetHandles[SheetFont07][1] && c.x == 320 && c.y == 40 && c.scale == 1.0;
    }
    EXPECT_TRUE(panel);
    EXPECT_TRUE(heading);
    EXPECT_EQ(CountDraws(SheetFont17, 1), 1);  // the heading's, no lit sub-caption
    // Left as the menu screens rely on: bilinear, full brightness, blend none.
    headless::ClearKitCalls();
    // A box drawn after the backdrop shows the draw state the backdrop left behind.
    DrawBox(0, 0, 1, 1, ColourWhite, 1);
    const headless::KitCall& after = headless::KitCalls().back();
    EXPECT_EQ(after.drawMode, DX_DRAWMODE_BILINEAR);
    EXPECT_EQ(after.blendMode, 0);
    EXPECT_EQ(after.blendParam, 255);
    EXPECT_EQ(after.brightG, 255);
}

TEST_F(Backdrop, TheRecordsTransitionSwingsThePictureHalvesUp) {
    SceneId = SceneTitle;
    SceneFrame = 900;
    TitleMenuItem = TitleRecords;
    // With the countdown at 11, the halves are the frame's last two draws. The left half is angled
    // at 256 - 58 steps of 0.0245436875 and the right half at 58 steps.
    TitleCountdown = 11;
    DrawRecorded();
    const auto& calls = headless::KitCalls();
    ASSERT_GE(calls.size(), 2u);
    const headless::KitCall& left = calls[calls.size() - 2];
    const headless::KitCall& right = calls.back();
    EXPECT_EQ(left.op, headless::CallDrawRotaGraph2);
    EXPECT_EQ(left.handle, SheetHandles[SheetBack2][0]);
    EXPECT_EQ(left.x2, 320);
    EXPECT_FLOAT_EQ(static_cast<float>(left.angle), static_cast<float>((256 - 58) * 0.0245436875));
    EXPECT_EQ(right.handle, SheetHandles[SheetBack2][1]);
    EXPECT_FLOAT_EQ(static_cast<float>(right.angle), static_cast<float>(58 * 0.0245436875));
    // The hand-over frame: both halves at rest.
    TitleCountdown = 0;
    SceneId = SceneRecords;
    DrawRecorded();
    EXPECT_EQ(headless::KitCalls().back().op, headless::CallDrawGraph);
    EXPECT_EQ(headless::KitCalls().back().x, 320);
}

}  // namespace
