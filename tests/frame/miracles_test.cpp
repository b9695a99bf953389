// Miracle unlocking rules, texts in their GBK fields, and the banner's numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/input_replay.h"
#include "frame/miracles.h"
#include "frame/window_title.h"
#include "platform/gbk.h"

// Each test starts from ResetFrameState, which leaves no flag set, no points, no banner running
// and no playback, so the counts below start from zero.
class Miracles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrameState();
    }
};

// The first unlock sets the flag, adds one point and starts the banner for that id at 300.
// Unlocking an id that is already set adds nothing and leaves the running banner alone.
TEST_F(Miracles, UnlockingTwiceAddsOnePoint) {
    UnlockMiracle(5);
    EXPECT_EQ(ProgressBlock.MiracleFlags[5], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
    EXPECT_EQ(MiracleBannerId, 5);
    EXPECT_EQ(MiracleBannerTimer, 300);
    // The timer is moved off 300 so the check below can tell a restarted banner from one left
    // running.
    MiracleBannerTimer = 120;
    UnlockMiracle(5);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
    EXPECT_EQ(MiracleBannerTimer, 120);
}

// The count stops instead of wrapping: at INT32_MAX an unlock still sets its flag but adds
// nothing, and from INT32_MAX - 1 it lands exactly on the limit.
TEST_F(Miracles, PointsStopAtTheLargestCount) {
    ProgressBlock.MiraclePoints = INT32_MAX;
    UnlockMiracle(8);
    EXPECT_EQ(ProgressBlock.MiraclePoints, INT32_MAX);
    EXPECT_EQ(ProgressBlock.MiracleFlags[8], 1);
    ProgressBlock.MiraclePoints = INT32_MAX - 1;
    UnlockMiracle(9);
    EXPECT_EQ(ProgressBlock.MiraclePoints, INT32_MAX);
}

// With ids 0 to 17 set, unlocking 18 completes nineteen and unlocks 19 as well, each worth a
// point: 3 + 1 + 1 = 5. The banner names 19, the later one.
TEST_F(Miracles, TheLastOfNineteenBringsTheTwentieth) {
    for (int i = 0; i <= 17; ++i) ProgressBlock.MiracleFlags[i] = 1;
    ProgressBlock.MiraclePoints = 3;
    UnlockMiracle(18);
    EXPECT_EQ(ProgressBlock.MiracleFlags[18], 1);
    EXPECT_EQ(ProgressBlock.MiracleFlags[19], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 5);
    EXPECT_EQ(MiracleBannerId, 19);
    // Nineteen set but not the twentieth only because of id 19 itself: no cascade.
    SetDataDefaults();
    ProgressBlock.MiracleFlags[19] = 1;
    for (int i = 1; i <= 17; ++i) ProgressBlock.MiracleFlags[i] = 1;
    // Ids 1 to 17 and 19, plus this 0, make nineteen flags, yet only the one point is added and 18
    // stays off.
    UnlockMiracle(0);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
    EXPECT_EQ(ProgressBlock.MiracleFlags[18], 0);
    EXPECT_EQ(MiracleBannerId, 0);
}

// During playback, unlocking changes no flag, point or banner. While recording it works, and ids
// outside 0 to 19, here 20 and -1, are ignored.
TEST_F(Miracles, NothingDuringPlaybackOrForOtherIds) {
    ReplayMode = ReplayPlayback;
    UnlockMiracle(3);
    EXPECT_EQ(ProgressBlock.MiracleFlags[3], 0);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 0);
    EXPECT_EQ(MiracleBannerTimer, 0);
    ReplayMode = ReplayRecording;
    UnlockMiracle(3);
    EXPECT_EQ(ProgressBlock.MiracleFlags[3], 1);
    UnlockMiracle(20);
    UnlockMiracle(-1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
}

// Each tick takes one frame off the timer, 300 to 299. Once the banner is cleared, a tick leaves
// the timer at 0 rather than going below.
TEST_F(Miracles, BannerTicksAndClears) {
    UnlockMiracle(1);
    TickMiracleBanner();
    EXPECT_EQ(MiracleBannerTimer, 299);
    ClearMiracleBanner();
    TickMiracleBanner();
    EXPECT_EQ(MiracleBannerTimer, 0);
}

// Band heights traced: 0 at 300, 18 at 285, a full 24 from 270 down to 31, and 2 at 1. Text shows
// only inside that span, not at 285 or 30. Its offset runs 240, 0, -210 at 270, 100, 31, and its
// alpha reads 0, -1, 15 there.
TEST(MiracleBanner, BandAndTextNumbers) {
    EXPECT_EQ(MiracleBannerBandHeight(300), 0);
    EXPECT_EQ(MiracleBannerBandHeight(285), 18);
    EXPECT_EQ(MiracleBannerBandHeight(270), 24);
    EXPECT_EQ(MiracleBannerBandHeight(31), 24);
    EXPECT_EQ(MiracleBannerBandHeight(1), 2);
    int dx = 0, alpha = 0;
    EXPECT_FALSE(MiracleBannerText(285, &dx, &alpha));
    EXPECT_FALSE(MiracleBannerText(30, &dx, &alpha));
    ASSERT_TRUE(MiracleBannerText(270, &dx, &alpha));
    EXPECT_EQ(dx, 240);
    EXPECT_EQ(alpha, 0);
    ASSERT_TRUE(MiracleBannerText(100, &dx, &alpha));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(alpha, -1);
    ASSERT_TRUE(MiracleBannerText(31, &dx, &alpha));
    EXPECT_EQ(dx, -210);
    EXPECT_EQ(alpha, 15);
}

// Each name and condition fits its GBK field and converts with no '?'. Ids outside 0 to 19 leave
// the destination untouched, as the "keep" string shows.
TEST(MiracleTexts, EveryTextFitsItsGbkField) {
    for (int id = 0; id < MiracleCount; ++id) {
        char field[MiracleNameField];
        EXPECT_TRUE(CopyUtf8ToGbkField(field, MiracleNameField, MiracleNamesUtf8[id])) << id;
        EXPECT_EQ(Utf8ToGbk(MiracleNamesUtf8[id]).find('?'), std::string::npos) << id;
        EXPECT_TRUE(CopyUtf8ToGbkField(field, MiracleConditionField, MiracleConditionsUtf8[id])) << id;
        EXPECT_EQ(Utf8ToGbk(MiracleConditionsUtf8[id]).find('?'), std::string::npos) << id;
    }
    char dst[33];
    MiracleName(dst, 19);
    EXPECT_EQ(std::string(dst), Utf8ToGbk("因你而生的Vell"));
    MiracleCondition(dst, 0);
    EXPECT_EQ(std::string(dst), Utf8ToGbk("STAGE A 通关。"));
    std::strcpy(dst, "keep");
    MiracleName(dst, 20);
    MiracleCondition(dst, -1);
    EXPECT_STREQ(dst, "keep");
}

// Random values 0 to 3 give subtitle 0, and 4 and 35 give 1 and 32. For each value 0 to 35 the
// title is that subtitle in GBK plus " [ver1.00]".
TEST(WindowTitles, SubtitlesByRandomValue) {
    EXPECT_EQ(SubtitleOfRandom(0), 0);
    EXPECT_EQ(SubtitleOfRandom(3), 0);
    EXPECT_EQ(SubtitleOfRandom(4), 1);
    EXPECT_EQ(SubtitleOfRandom(35), 32);
    char title[160];
    MakeWindowTitle(14, title, sizeof title);
    EXPECT_EQ(std::string(title), Utf8ToGbk("Zanthira ～Tevita×Pirk～ [ver1.00]"));
    for (int r = 0; r <= 35; ++r) {
        const std::string gbk = Utf8ToGbk(TitleSubtitles[SubtitleOfRandom(r)]);
        EXPECT_EQ(gbk.find('?'), std::string::npos) << r;
        EXPECT_EQ(gbk.rfind("Zanthira ", 0), 0u) << r;
        MakeWindowTitle(r, title, sizeof title);
        EXPECT_EQ(std::string(title), gbk + " [ver1.00]") << r;
    }
}
