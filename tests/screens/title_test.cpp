// The title's paths from a fresh start (logo, prompt, menu ring, cancel, the menu scenes,
// a stage run, the editor, the attract demo, quit) and the stage choice's bound.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "screen_fixture.h"
#include "frame/sheet_slots.h"

namespace {

class TitlePaths : public ScreenTest {
public:
    int ReloadCalls() {
        int n = 0;
        for (const headless::KitCall& c : headless::KitCalls()) n += c.op == headless::CallChangeVolumeSoundMem;
        return n;
    }
    // Moves from item 0 to `item` by next presses.
    void GoToItem(int item) {
        for (int i = 0; i < item; ++i) Press(PadDown);
    }
    void WriteDemo(int32_t stage, int32_t frames) {
        std::vector<unsigned char> bytes(ReplayFileSize(frames), 0);
        bytes[0] = 1;
        std::memcpy(&bytes[7], &stage, 4);
        const uint32_t seed = 77;
        std::memcpy(&bytes[11], &seed, 4);
        std::memcpy(&bytes[15], &frames, 4);
        const uint32_t mask = 0x10;
        std::memcpy(&bytes[bytes.size() - 20], &mask, 4);
        WriteBytes("Replay/demo1.dat", bytes);
    }
};

struct TitlePath {
    const char* name;
    std::function<void(TitlePaths&)> run;
};

const TitlePath Paths[] = {
    {"logo untouched",
     [](TitlePaths& f) {
         headless::RecordKitCalls(true);
         for (int t = 0; t < 450; ++t) f.Passes(1);
         EXPECT_EQ(SceneId, SceneLogo);
         f.Passes(1);
         EXPECT_EQ(SceneId, SceneTitle);
         EXPECT_EQ(SceneFrame, 1);
         EXPECT_EQ(ZoomFadeTimer, 30);
         EXPECT_EQ(f.ReloadCalls(), 0);
     }},
    {"logo skipped",
     [](TitlePaths& f) {
         f.RunUntilFrame(20);
         f.PassWith(PadAttack);
         EXPECT_EQ(SceneFrame, 21);  // too early: ignored
         f.RunUntilFrame(30);
         headless::RecordKitCalls(true);
         f.PassWith(PadAttack);
         const headless::KitCall* logo = f.FindDraw(SheetCLogo, 0);
         ASSERT_NE(logo, nullptr);
         EXPECT_EQ(logo->blendParam, 255);  // the fade-out's first frame
         EXPECT_EQ(SceneFrame, 351);
         int passes = 0;
         while (SceneId == SceneLogo && passes < 500) {
             f.Passes(1);
             ++passes;
         }
         EXPECT_EQ(passes, 100);
     }},
    {"prompt",
     [](TitlePaths& f) {
         f.EnterTitle();
         f.RunUntilFrame(181);
         headless::RecordKitCalls(true);
         f.PassWith(PadAttack);
         f.RunUntilFrame(181 + 31);
         EXPECT_EQ(TitleMenuItem, TitlePrompt);
         f.Passes(1);
         EXPECT_EQ(TitleMenuItem, TitleStart);
         EXPECT_EQ(f.EffectPlays(MenuEnter), 1);
     }},
    {"ring",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         headless::RecordKitCalls(true);
         for (int i = 0; i < 6; ++i) {
             f.PassWith(PadDown);
             EXPECT_EQ(TitleSlide, 11);  // +12, then this frame's step
             f.Passes(1);
         }
         EXPECT_EQ(TitleMenuItem, 0);
         f.PassWith(PadUp);
         EXPECT_EQ(TitleMenuItem, 5);
         EXPECT_EQ(TitleSlide, -11);
         EXPECT_EQ(f.EffectPlays(MenuSelect), 7);
         f.Passes(10);
         EXPECT_EQ(TitleSlide, -1);
         f.Passes(1);
         EXPECT_EQ(TitleSlide, 0);
     }},
    {"cancel",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         f.GoToItem(2);
         headless::RecordKitCalls(true);
         f.Press(PadJump);
         EXPECT_EQ(TitleMenuItem, 5);
         f.Press(PadJump);
         EXPECT_EQ(TitleMenuItem, 5);
         EXPECT_EQ(f.EffectPlays(MenuCancel), 2);
     }},
    {"records",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         f.GoToItem(4);
         ProgressBlock.MiraclePoints = 7;
         f.PassWith(PadAttack);
         auto file = f.ReadBytes("Data/data.sav");
         ASSERT_EQ(file.size(), sizeof(ProgressData));
         ProgressData saved;
         std::memcpy(&saved, file.data(), sizeof saved);
         EXPECT_EQ(saved.MiraclePoints, 7);
         saved.PlayFrames = ProgressBlock.PlayFrames;  // the loop counts on after the save
         EXPECT_EQ(std::memcmp(&saved, &ProgressBlock, sizeof saved), 0);
         const int32_t frame = SceneFrame;
         f.Passes(10);
         EXPECT_EQ(SceneId, SceneTitle);
         f.Passes(1);
         EXPECT_EQ(SceneId, SceneRecords);
         EXPECT_EQ(SceneFrame, frame + 11);
     }},
    {"menu scenes",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         const int scenes[4] = {0, SceneHighScores, SceneReplayList, SceneConfig};
         for (int item = 1; item <= 3; ++item) {
             f.Press(PadDown);
             f.PassWith(PadAttack);
             f.Passes(10);
             EXPECT_EQ(SceneId, SceneTitle);
             f.Passes(1);
             EXPECT_EQ(SceneId, scenes[item]);
             f.Passes(5);  // the menu scene runs a few frames untouched
             int live = 0;
             for (const ObjectRecord& r : AmbientPool) live += r.state != 0;
             headless::RecordKitCalls(true);
             SceneId = SceneTitle;  // the menu scene's return
             f.Passes(1);
             int after = 0;
             for (const ObjectRecord& r : AmbientPool) after += r.state != 0;
             EXPECT_EQ(TitleMenuItem, item);
             EXPECT_LE(after - live, 1);  // only the periodic particle, no fresh set
             EXPECT_EQ(f.CountCalls(headless::CallPlaySoundMem, BgmHandle), 0);
             for (const headless::KitCall& c : headless::KitCalls())  // no introduction cover
                 EXPECT_FALSE(c.op == headless::CallDrawBox && c.x == 0 && c.y == 0 && c.y2 == 480);
             headless::RecordKitCalls(false);
         }
     }},
    {"stage run",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         f.PassWith(PadAttack);
         f.Passes(11);
         ASSERT_EQ(TitleMenuItem, TitleStageChoice);
         f.PassWith(PadAttack);
         f.Passes(29);
         EXPECT_EQ(ZoomFadeTimer, 0);
         f.Passes(1);
         EXPECT_EQ(ZoomFadeTimer, 30);  // captured 30 frames after the press
         EXPECT_EQ(SceneId, SceneTitle);
         headless::RecordKitCalls(true);
         f.Passes(1);
         EXPECT_EQ(SceneId, SceneStage);
         EXPECT_EQ(ReplayMode, ReplayRecording);
         EXPECT_NE(ReplayInputs, nullptr);
         EXPECT_GT(f.ReloadCalls(), 0);
     }},
    {"editor",
     [](TitlePaths& f) {
         f.EnterTitle();
         f.RunUntilFrame(181);
         headless::SetKey(KEY_INPUT_F8, true);
         f.PassWith(PadAttack);
         f.RunUntilFrame(213);
         EXPECT_EQ(SceneId, SceneTitle);  // ignored at the prompt and while the countdown runs
         headless::RecordKitCalls(true);
         f.Passes(1);
         EXPECT_EQ(SceneId, SceneMapEditor);
         EXPECT_EQ(ReplayMode, ReplayNone);
         EXPECT_EQ(f.FindDraw(SheetBack, 0), nullptr);  // nothing drawn that frame
         headless::SetKey(KEY_INPUT_F8, false);
     }},
    {"demo",
     [](TitlePaths& f) {
         f.WriteDemo(1, 40);
         f.EnterTitle();
         f.RunUntilFrame(181);
         f.Press(PadAttack);  // confirm presses do not reset the idle count
         f.RunUntilFrame(1980);
         EXPECT_EQ(SceneId, SceneTitle);
         f.Passes(1);
         EXPECT_EQ(SceneId, SceneStage);
         EXPECT_EQ(ReplayMode, ReplayPlayback);
         EXPECT_EQ(StageNumber, 1);
         EXPECT_EQ(TitleIdleFrames, 0);
     }},
    {"quit",
     [](TitlePaths& f) {
         f.EnterTitleMenu();
         f.Press(PadUp);
         const int files = f.FileCount();
         f.PassWith(PadAttack);
         EXPECT_EQ(SceneId, SceneQuit);
         EXPECT_EQ(ZoomFadeTimer, 30);
         for (int i = 0; i < 200 && QuitFlag == 0; ++i) f.Passes(1);
         EXPECT_EQ(QuitFlag, 1);
         EXPECT_EQ(f.FileCount(), files);
     }},
};

TEST_F(TitlePaths, EachPathFromAFreshStart) {
    for (const TitlePath& path : Paths) {
        SCOPED_TRACE(path.name);
        // A fresh start for each row.
        TearDown();
        SetUp();
        path.run(*this);
    }
}

// A confirm still counting down when the demo starts goes with it: the title comes back
// with its own introduction and waits at the prompt.
TEST_F(TitlePaths, ACountdownPendingAtTheDemoDoesNotOutliveIt) {
    WriteDemo(1, 40);
    EnterTitle();
    RunUntilFrame(1970);
    PassWith(PadAttack);  // the prompt confirmed ten frames before the demo
    RunUntilFrame(1980);
    Passes(1);
    ASSERT_EQ(SceneId, SceneStage);
    for (int guard = 0; SceneId != SceneTitle && guard < 1000; ++guard) RunFramePass();
    ASSERT_EQ(SceneId, SceneTitle);
    RunUntilFrame(2);
    EXPECT_EQ(TitleCountdown, 0);
    RunUntilFrame(260);
    EXPECT_EQ(TitleMenuItem, TitlePrompt);
}

// A demo its playback would refuse never starts: the idle count starts again, the log says
// why once, and a playable file put in later plays at the next round.
TEST_F(TitlePaths, ADemoThatCannotPlayLeavesTheTitleWaiting) {
    struct Case {
        const char* name;
        std::function<void(TitlePaths&)> make;
    };
    const Case cases[] = {
        {"missing", [](TitlePaths&) {}},
        {"cut short",
         [](TitlePaths& f) {
             f.WriteDemo(1, 40);
             std::vector<unsigned char> bytes = f.ReadBytes("Replay/demo1.dat");
             bytes.pop_back();
             f.WriteBytes("Replay/demo1.dat", bytes);
         }},
        {"stage 9", [](TitlePaths& f) { f.WriteDemo(9, 40); }},
        {"fifo", [](TitlePaths&) { ASSERT_EQ(mkfifo("Replay/demo1.dat", 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        EnterTitle();
        RunUntilFrame(181);
        // Each round: the idle count brought to the pass before the demo (the wait itself is
        // the "demo" path's), then that pass.
        for (int round = 0; round < 2; ++round) {
            TitleIdleFrames = 1789;
            Passes(10);
            EXPECT_EQ(TitleIdleFrames, 1799);
            Passes(1);
            EXPECT_EQ(SceneId, SceneTitle);
            EXPECT_EQ(TitleIdleFrames, 0);
        }
        std::ifstream in("Log.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("Replay/demo1.dat is missing"), std::string::npos) << log;
        if (std::strcmp(c.name, "missing") != 0) continue;  // once is enough for the file put back
        WriteDemo(1, 40);
        TitleIdleFrames = 1799;
        Passes(1);
        EXPECT_EQ(SceneId, SceneStage);
        EXPECT_EQ(ReplayMode, ReplayPlayback);
    }
}

// Every item leads to its screen and back the way that screen is left, the title coming
// back on the same item without a fresh introduction; then F8 opens the editor and F1
// leaves it for the title.
TEST_F(TitlePaths, EveryItemLeadsToItsScreenAndBack) {
    struct Visit {
        int32_t item;
        int32_t scene;  // SceneTitle: the stage choice, on the title itself
        std::function<void(TitlePaths&)> leave;
    };
    const auto jump = [](TitlePaths& f) { f.Press(PadJump); };
    const Visit visits[] = {
        {TitleStart, SceneTitle, jump},
        {TitleHighScores, SceneHighScores, jump},
        {TitleReplays, SceneReplayList, jump},
        {TitleSettings, SceneConfig,
         [](TitlePaths& f) {
             for (int i = 0; i < 3; ++i) f.Press(PadDown);
             f.Press(PadAttack);  // the keys row
             ASSERT_EQ(SceneId, SceneKeyConfig);
             for (int i = 0; i < 4; ++i) f.Press(PadDown);
             f.Press(PadAttack);  // EXIT
             ASSERT_EQ(SceneId, SceneConfig);
             f.Press(PadJump);  // to the exit row
             f.Press(PadAttack);
         }},
        {TitleRecords, SceneRecords, jump},
    };
    EnterTitleMenu();
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.item);
        while (TitleMenuItem != v.item) Press(PadDown);
        PassWith(PadAttack);
        Passes(12);
        EXPECT_EQ(SceneId, v.scene);
        if (v.scene == SceneTitle) {
            EXPECT_EQ(TitleMenuItem, TitleStageChoice);
        }
        Passes(60);  // any opening of the screen played out
        v.leave(*this);
        for (int guard = 0; SceneId != SceneTitle && guard < 200; ++guard) RunFramePass();
        ASSERT_EQ(SceneId, SceneTitle);
        Passes(1);
        EXPECT_EQ(TitleMenuItem, v.item);
        EXPECT_GT(SceneFrame, 180);  // no fresh introduction
        EXPECT_EQ(TitleCountdown, 0);
    }
    headless::SetKey(KEY_INPUT_F8, true);
    RunFramePass();
    headless::SetKey(KEY_INPUT_F8, false);
    ASSERT_EQ(SceneId, SceneMapEditor);
    Passes(30);
    headless::SetKey(KEY_INPUT_F1, true);
    RunFramePass();
    headless::SetKey(KEY_INPUT_F1, false);
    for (int guard = 0; SceneId != SceneTitle && guard < 200; ++guard) RunFramePass();
    EXPECT_EQ(SceneId, SceneTitle);
    EXPECT_EQ(ReplayMode, ReplayNone);
}

// The stage choice at rest: no countdown, the title long past its introduction.
class StageChoice : public ScreenTest {
protected:
    void OpenStageChoice(int32_t stage) {
        SceneId = SceneTitle;
        SceneFrame = 600;
        TitleMenuItem = TitleStageChoice;
        StageNumber = stage;
    }
};

TEST_F(StageChoice, TheBoundIsTheFirstStageNotCleared) {
    struct Case {
        const char* cleared;  // one letter per cleared stage
        int32_t bound;
    };
    const Case cases[] = {{"", 0}, {"ABD", 2}, {"ABCDEFGH", 7}, {"BCDEFGH", 0}, {"ABCDEFG", 7}};
    for (const Case& c : cases) {
        for (ScoreRecord& r : ScoreTable) r.cleared = 0;
        for (const char* p = c.cleared; *p; ++p) ScoreTable[*p - 'A'].cleared = static_cast<uint8_t>(p - c.cleared + 1);
        EXPECT_EQ(StageChoiceBound(), c.bound) << c.cleared;
        OpenStageChoice(c.bound);
        Press(PadRight);
        EXPECT_EQ(StageNumber, 0) << c.cleared;
        Press(PadLeft);
        EXPECT_EQ(StageNumber, c.bound) << c.cleared;
    }
}

TEST_F(StageChoice, PreviousAndNextOnOneFrameBothAct) {
    ScoreTable[0].cleared = ScoreTable[1].cleared = 1;
    OpenStageChoice(1);
    headless::RecordKitCalls(true);
    PassWith(PadUp | PadDown);  // one frame: previous first, then next
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(EffectPlays(MenuSelect), 2);
    EXPECT_EQ(TitleSlide, 11);
}

TEST_F(StageChoice, AStageAboveTheBoundCanBeShownAndWrapsToZero) {
    OpenStageChoice(5);  // left by a demo or the editor; nothing cleared
    Press(PadUp);
    EXPECT_EQ(StageNumber, 4);
    Press(PadDown);
    Press(PadDown);
    EXPECT_EQ(StageNumber, 0);
}

}  // namespace
