// The replays item's scan: a hostile Replay folder gives exactly the files playback
// accepts, at most 30, in name order, with no field left from an earlier scan.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "frame/trig_random.h"
#include "game/game_wiring.h"
#include "screens/title.h"
#include "stage/stage_pools.h"

namespace {

class ReplayScan : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        BuildTrigTables();
        InstallGame();
        ClearTitleState();
        ClearAmbientPool();
        MakeDir("Replay");
    }
    // A replay image: name glyphs, score, stage and frame count as given, size 287 + 4 x frames + extra.
    static std::vector<unsigned char> Replay(int32_t stage, int32_t frames, int32_t score, long extra = 0) {
        const long size = 287 + 4L * (frames > 0 ? frames : 0) + extra;
        std::vector<unsigned char> bytes(static_cast<size_t>(size > 19 ? size : 19), 0);
        bytes[0] = 30, bytes[1] = 31, bytes[2] = 73;
        std::memcpy(&bytes[3], &score, 4);
        std::memcpy(&bytes[7], &stage, 4);
        std::memcpy(&bytes[15], &frames, 4);
        return bytes;
    }
    // The title's replays item confirmed, run to its scan.
    void ScanThroughTheTitle() {
        SceneId = SceneTitle;
        SceneFrame = 600;
        TitleMenuItem = TitleReplays;
        TitleCountdown = 0;
        headless::SetJoypadBits(0x10);
        RunFramePass();
        headless::SetJoypadBits(0);
        for (int i = 0; i < 11; ++i) RunFramePass();
        ASSERT_EQ(SceneId, SceneReplayList);
    }
};

TEST_F(ReplayScan, AHostileFolderGivesOnlyWhatPlaybackAccepts) {
    WriteBytes("Replay/kvo_01.rep", Replay(0, 5, 111));
    WriteBytes("Replay/KVO_03.REP", Replay(7, 1, 333));  // mixed case matches
    MakeDir("Replay/kvo_x.rep");                          // a folder
    WriteBytes("Replay/kvo_" + std::string(17, 'a') + ".rep", Replay(1, 1, 1));  // 25 bytes
    WriteBytes("Replay/kvo_" + std::string(240, 'b') + ".rep", Replay(1, 1, 1)); // 251 bytes
    for (int size : {0, 1, 11, 18}) WriteBytes("Replay/kvo_s" + std::to_string(size) + ".rep", std::vector<unsigned char>(size, 1));
    WriteBytes("Replay/kvo_stm1.rep", Replay(-1, 1, 1));
    WriteBytes("Replay/kvo_st8.rep", Replay(8, 1, 1));
    WriteBytes("Replay/kvo_st200.rep", Replay(200, 1, 1));
    WriteBytes("Replay/kvo_f0.rep", Replay(0, 0, 1));
    WriteBytes("Replay/kvo_f180001.rep", Replay(0, 180001, 1, -4L * 180001));
    WriteBytes("Replay/kvo_short.rep", Replay(0, 3, 1, -1));
    WriteBytes("Replay/kvo_long.rep", Replay(0, 3, 1, 1));
    WriteBytes("Replay/other.rep", Replay(0, 3, 1));
    ScanThroughTheTitle();
    ASSERT_EQ(ReplayListCount, 2);
    EXPECT_STREQ(ReplayListFileName[0], "KVO_03.REP");  // byte order: capitals first
    EXPECT_EQ(ReplayListScore[0], 333);
    EXPECT_EQ(ReplayListStage[0], 7);
    EXPECT_STREQ(ReplayListFileName[1], "kvo_01.rep");
    EXPECT_EQ(ReplayListNameGlyphs[1][0], 30u);
    EXPECT_EQ(ReplayListNameGlyphs[1][2], 73u);
    EXPECT_EQ(ReplayListStage[1], 0);

    // A second visit with one file left: nothing of the first scan survives in the rows.
    std::filesystem::remove("Replay/KVO_03.REP");
    std::filesystem::remove("Replay/kvo_01.rep");
    WriteBytes("Replay/kvo_09.rep", Replay(2, 2, 99));
    ScanThroughTheTitle();
    ASSERT_EQ(ReplayListCount, 1);
    EXPECT_STREQ(ReplayListFileName[0], "kvo_09.rep");
    EXPECT_EQ(ReplayListFileName[1][0], '\0');
    EXPECT_EQ(ReplayListScore[1], 0);
    EXPECT_EQ(ReplayListNameGlyphs[1][0], 0u);
}

TEST_F(ReplayScan, ThirtyFiveValidFilesListTheFirstThirtyInByteOrder) {
    for (int i = 34; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "Replay/kvo_%02d.rep", i);
        WriteBytes(name, Replay(i % 8, 1, i));
    }
    ScanThroughTheTitle();
    ASSERT_EQ(ReplayListCount, 30);
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "kvo_%02d.rep", i);
        EXPECT_STREQ(ReplayListFileName[i], name);
        EXPECT_EQ(ReplayListScore[i], i);
    }
}

TEST_F(ReplayScan, NoMatchOpensTheListEmpty) {
    ScanThroughTheTitle();
    EXPECT_EQ(ReplayListCount, 0);
}

}  // namespace
