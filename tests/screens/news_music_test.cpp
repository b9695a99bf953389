// The news archive (moves, the read counter, reopening read items in the window, the
// miracle that reading brings, what the window must not do here) and the music room
// (pairs, singles, the way back to the menu music, replaced handles released).
#include <gtest/gtest.h>

#include <cstdio>

#include "frame/resource_table.h"
#include "records_fixture.h"
#include "stage/stage_globals.h"

namespace {

class NewsArchivePage : public RecordsTest {
public:
    // An archive item of more than one record.
    static int LongItem() {
        for (int e = 0; e < NewsArchiveCount; ++e)
            if (NewsArchive[e].records[0].endMarker == 0) return e;
        return -1;
    }
    // Confirms until the open message has closed; false when it never did.
    bool ConfirmUntilClosed() {
        for (int guard = 0; guard < 400 && MessageState.MessageOpen != 0; ++guard) Press(PadAttack);
        return MessageState.MessageOpen == 0;
    }
};

TEST_F(NewsArchivePage, Moves) {
    struct Case {
        int from;
        uint32_t bits;
        int to;
    } cases[] = {{3, PadLeft, 183}, {183, PadRight, 3}, {190, PadRight, 10}, {19, PadDown, 20},
                 {0, PadUp, 199},    {199, PadDown, 0}, {25, PadLeft, 5}};
    for (const Case& c : cases) {
        OpenPage(RecordsNews, c.from);
        RecordedPass(c.bits);
        EXPECT_EQ(RecordsPageCursor, c.to) << c.from;
        EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuSelect}) << c.from;
        Passes(1);
    }
    // Entry 20 lies on page 1: the rows show 21 to 40, unread.
    OpenPage(RecordsNews, 20);
    RecordedPass(0);
    char row[64];
    std::snprintf(row, sizeof row, Utf8ToGbk("No.%03d ---- 未订阅新闻 ----").c_str(), 21);
    EXPECT_EQ(TextAt(49, 96), row);
    std::snprintf(row, sizeof row, Utf8ToGbk("No.%03d ---- 未订阅新闻 ----").c_str(), 40);
    EXPECT_EQ(TextAt(49, 96 + 16 * 19), row);
    RecordedPass(PadJump);
    EXPECT_EQ(RecordsCursor, 0);  // item 0, not the archive's own item
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuCancel});
}

TEST_F(NewsArchivePage, ReadCounter) {
    OpenPage(RecordsNews, 0);
    RecordedPass(0);
    EXPECT_EQ(DigitsOnRow(81, 180, 225), "000");
    EXPECT_EQ(DigitsOnRow(81, 235, 270), "200");
    for (uint8_t& flag : ProgressBlock.NewsRead) flag = 1;
    ProgressBlock.NewsRead[7] = 0xFF;  // any non-zero byte counts as read
    RecordedPass(0);
    EXPECT_EQ(DigitsOnRow(81, 180, 225), "200");
    char line[64];
    FormatNewsListLine(line, 0);
    EXPECT_EQ(TextAt(49, 96), line);
}

TEST_F(NewsArchivePage, ReadItemsReopenAndHoldThePage) {
    const int e = LongItem();
    ASSERT_GE(e, 0);
    OpenPage(RecordsNews, e);
    RecordedPass(PadAttack);  // unread: nothing
    EXPECT_EQ(MessageState.MessageOpen, 0);
    EXPECT_TRUE(EffectsPlayed().empty());
    Passes(1);

    ProgressBlock.NewsRead[e] = 1;
    ProgressBlock.NewsReadCount = 3;
    RecordedPass(PadAttack);
    EXPECT_EQ(MessageState.MessageOpen, 1);
    EXPECT_EQ(MessageState.MessageKind, 4);
    EXPECT_EQ(MessageState.MessageId, e);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 4);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuEnter});
    Passes(31);  // the opening slide
    Press(PadDown);
    Press(PadJump);
    EXPECT_EQ(RecordsPageCursor, e);
    EXPECT_EQ(RecordsCursor, RecordsNews);
    RecordedPass(PadAttack);
    EXPECT_EQ(MessageState.MessageLine, 1);
    EXPECT_EQ(TextAt(76, 435), NewsArchive[e].records[1].line1);
    ASSERT_TRUE(ConfirmUntilClosed());
    Press(PadJump);
    EXPECT_EQ(RecordsCursor, 0);
}

TEST_F(NewsArchivePage, TheReadingThatReaches108UnlocksMiracle11) {
    ProgressBlock.NewsRead[5] = 1;
    ProgressBlock.NewsReadCount = 107;
    OpenPage(RecordsNews, 5);
    RecordedPass(PadAttack);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 108);
    EXPECT_EQ(ProgressBlock.MiracleFlags[11], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 1);
    EXPECT_EQ(DigitsOnRow(65, 400, 600), "01");  // the header on that same frame
}

TEST_F(NewsArchivePage, MessagesOffOpensNothing) {
    SettingsBlock.MessagesOn = 0;
    ProgressBlock.NewsRead[0] = 1;
    OpenPage(RecordsNews, 0);
    RecordedPass(PadAttack);
    EXPECT_EQ(MessageState.MessageOpen, 0);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 0);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuEnter});
    Passes(1);
    Press(PadDown);
    EXPECT_EQ(RecordsPageCursor, 1);
    Press(PadJump);
    EXPECT_EQ(RecordsCursor, 0);
}

// The results do not close the window: a message still open when the screen comes up runs
// to its end on the archive's page, messages off or not.
TEST_F(NewsArchivePage, AMessageLeftOpenStillAdvancesAndCloses) {
    StageNumber = 2;
    BuildStageMessages();
    TriggerMessage(0, 1);
    ASSERT_EQ(MessageState.MessageOpen, 1);
    SettingsBlock.MessagesOn = 0;
    OpenPage(RecordsNews, 0);
    Passes(31);
    Press(PadAttack);
    EXPECT_TRUE(MessageState.MessageLine == 1 || MessageWindowClosing != 0);
    ASSERT_TRUE(ConfirmUntilClosed());
    Press(PadJump);
    EXPECT_EQ(RecordsCursor, 0);
}

// A boss hand-over left pending by F1 mid-dialogue is the stage's: closing an article
// here starts no fight and no music.
TEST_F(NewsArchivePage, ClosingAnArticleLeavesAPendingBossAlone) {
    BossPhase = 1;
    ProgressBlock.NewsRead[9] = 1;
    OpenPage(RecordsNews, 9);
    const int music = BgmHandle;
    headless::RecordKitCalls(true);
    PassWith(PadAttack);
    ASSERT_EQ(MessageState.MessageOpen, 1);
    Passes(31);
    ASSERT_TRUE(ConfirmUntilClosed());
    EXPECT_EQ(BossPhase, 1);
    EXPECT_EQ(BgmHandle, music);
    for (const headless::KitCall& c : headless::KitCalls()) {
        EXPECT_FALSE(c.op == headless::CallStopSoundMem || c.op == headless::CallChangeVolumeSoundMem);
        if (c.op == headless::CallPlaySoundMem) {
            EXPECT_NE(c.handle, BgmHandle);
        }
    }
}

class MusicRoom : public RecordsTest {
public:
    static std::string Path(const char* format, int n) {
        char path[48];
        std::snprintf(path, sizeof path, format, n);
        return path;
    }
    const headless::KitCall* VolumeCall(int handle) {
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallChangeVolumeSoundMem && c.handle == handle) return &c;
        return nullptr;
    }
};

TEST_F(MusicRoom, PairsReplaceTheLoopingMusic) {
    SettingsBlock.BgmLevel = 13;
    for (int r : {0, 5, 11}) {
        OpenPage(RecordsMusic, r);
        const int replaced = BgmHandle;
        ForgetOpened();
        RecordedPass(PadAttack);
        EXPECT_NE(BgmHandle, replaced) << r;
        EXPECT_EQ(CheckSoundMem(replaced), -1) << r;
        EXPECT_EQ(CheckSoundMem(BgmHandle), 1) << r;
        EXPECT_TRUE(Opened(Path(RESOURCE_MUSIC_INTRO_PATH, r))) << r;
        EXPECT_TRUE(Opened(Path(RESOURCE_MUSIC_LOOP_PATH, r))) << r;
        const headless::KitCall* volume = VolumeCall(BgmHandle);
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->value, VolumeOfLevel(13));
        EXPECT_TRUE(EffectsPlayed().empty()) << r;
        Passes(1);
    }
}

TEST_F(MusicRoom, SinglesStopTheLoop) {
    PlaySoundMem(BgmHandle, DX_PLAYTYPE_BACK, 1);
    for (int r : {12, 13, 14}) {
        OpenPage(RecordsMusic, r);
        const int replaced = SecondBgmHandle;
        ForgetOpened();
        RecordedPass(PadAttack);
        EXPECT_EQ(CheckSoundMem(BgmHandle), 0) << r;  // stopped, still loaded
        EXPECT_EQ(CheckSoundMem(SecondBgmHandle), 1) << r;
        if (replaced != -1) {
            EXPECT_EQ(CheckSoundMem(replaced), -1) << r;
        }
        EXPECT_TRUE(Opened(Path(RESOURCE_MUSIC_SINGLE_PATH, r))) << r;
        ASSERT_NE(VolumeCall(SecondBgmHandle), nullptr);
        Passes(1);
    }
}

TEST_F(MusicRoom, CancelBringsTheMenuMusicBack) {
    OpenPage(RecordsMusic, 13);
    Press(PadAttack);
    Press(PadUp);
    EXPECT_EQ(RecordsPageCursor, 12);
    const int replaced = BgmHandle;
    ForgetOpened();
    RecordedPass(PadJump | PadAttack);
    EXPECT_EQ(RecordsCursor, 0);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuCancel});
    EXPECT_EQ(CheckSoundMem(replaced), -1);
    EXPECT_EQ(CheckSoundMem(BgmHandle), 1);
    EXPECT_EQ(CheckSoundMem(SecondBgmHandle), 0);
    EXPECT_TRUE(Opened(Path(RESOURCE_MUSIC_INTRO_PATH, 0)));
    EXPECT_FALSE(Opened(Path(RESOURCE_MUSIC_SINGLE_PATH, 12)));  // the confirm played nothing
}

// A missing music file gives no handle and a silent room.
TEST_F(MusicRoom, MissingMusicIsSilent) {
    std::filesystem::remove("Resource");
    MakeDir("Resource");
    OpenPage(RecordsMusic, 3);
    Press(PadAttack);
    EXPECT_EQ(BgmHandle, -1);
    Press(PadDown);
    Press(PadJump);
    EXPECT_EQ(BgmHandle, -1);
    EXPECT_EQ(RecordsCursor, 0);
}

}  // namespace
