// Replays: a scripted run recorded and played back word for word, the file layout,
// the refusals, the player's progress kept in memory, and the input counters.
#include <cstring>
#include <sys/stat.h>

#include <vector>

#include "frame/trig_random.h"
#include "frame_fixture.h"

using Replays = FrameTest;

// A small deterministic "stage": its state moves with the input word and random draws,
// one step per shown frame, as a stage update would.
struct ToyRun {
    std::vector<uint32_t> script;   // live input per flip while recording
    std::vector<uint32_t> inputs;   // InputState seen per flip
    std::vector<int32_t> draws;     // random draws per flip
    int64_t x = 0;
    uint64_t y = 0;
};

static void ToyStep(int flip, void* user) {
    auto* run = static_cast<ToyRun*>(user);
    run->inputs.push_back(InputState);
    const int32_t a = GetRand(99);
    const int32_t b = GetRand(static_cast<int32_t>(InputState & 0xFF));  // max follows the input
    run->draws.push_back(a);
    run->draws.push_back(b);
    if (HoldRight[0] > 0) run->x += 1 + a;
    if (HoldLeft[0] > 0) run->x -= 1 + b;
    if (HoldAttack[0] == 1) run->y = run->y * 31 + static_cast<uint64_t>(a);
    // The input of the next pass.
    const size_t next = static_cast<size_t>(flip);
    headless::SetJoypadBits(next < run->script.size() ? run->script[next] : 0);
}

TEST_F(Replays, RecordedRunPlaysBackFrameForFrame) {
    MakeDir("Replay");
    MakeDir("Data");
    SceneId = SceneStage;
    SettingsBlock.MessagesOn = 0;
    KeyMasks.Mask[KeyAttack] = 0x40;  // the recording's own masks
    ProgressBlock.OptionA = 1;
    ProgressBlock.MiraclePoints = 7;

    ToyRun recorded;
    for (int i = 0; i < 300; ++i)
        recorded.script.push_back((i % 7 < 3 ? 0x4u : 0x2u) | (i % 11 == 0 ? 0x40u : 0u) | (i % 5 == 0 ? 0x10u : 0u));
    headless::SetJoypadBits(recorded.script[0]);
    headless::SetFlipHook(ToyStep, &recorded);
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    for (int i = 0; i < 250; ++i) RunFramePass();
    headless::SetFlipHook(nullptr, nullptr);
    ASSERT_EQ(ReplayFrameCount, 250);
    EntryName[0] = 45, EntryName[1] = 30, EntryName[2] = 47;
    FinalScore = 12345;
    StageNumber = 5;
    ReplaySlot = 3;
    EndReplay(&ReplayMode);
    EXPECT_EQ(ReplayMode, 0);
    EXPECT_EQ(ReplayInputs, nullptr);

    const auto file = ReadBytes("Replay/kvo_03.rep");
    ASSERT_EQ(file.size(), 287u + 4 * 250);
    EXPECT_EQ(file[0], 45);
    EXPECT_EQ(file[3], 0x39);  // 12345 = 0x3039
    EXPECT_EQ(file[7], 5);
    EXPECT_EQ(file[15], 250);
    EXPECT_EQ(file[19], recorded.script[0]);
    EXPECT_EQ(file[19 + 4 * 250 + 36], 1);  // OptionA
    EXPECT_EQ(file[19 + 4 * 250 + 39], 1);  // recorded with messages off
    EXPECT_EQ(file[19 + 4 * 250 + 248], 0x40);
    ReplayHeader header{};
    ASSERT_TRUE(ReadReplayHeader("kvo_03.rep", &header));
    EXPECT_EQ(header.score, 12345);
    EXPECT_EQ(header.stage, 5);
    EXPECT_EQ(header.frames, 250);

    // The player's own state before the playback, unsaved progress included.
    SetDataDefaults();
    SettingsBlock.MessagesOn = 1;
    ProgressBlock.MiraclePoints = 2;
    ProgressBlock.PlayFrames = 999;
    StageNumber = 0;
    SaveDataFile("Data\\data.sav", 4);
    ProgressBlock.MiraclePoints = 4;  // not saved
    const ProgressData player = ProgressBlock;

    ToyRun played;
    played.script.assign(300, 0x4);  // live input that must not reach the run (no watched button)
    headless::SetJoypadBits(0x4);
    headless::SetFlipHook(ToyStep, &played);
    ReplayMode = ReplayPlayback;
    SceneFrame = 0;
    BeginReplay(&ReplayMode, "kvo_03.rep");
    EXPECT_EQ(StageNumber, 5);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x40u);
    EXPECT_EQ(ProgressBlock.OptionA, 1);
    EXPECT_EQ(MessagesSetting(), 0);
    EXPECT_EQ(ReadBytes("Data/key.inf")[0], 0x10);  // the player's masks, saved at the start
    int passes = 0;
    while (StageSessionFlag != 0 && passes < 1000) {
        RunFramePass();
        ++passes;
    }
    headless::SetFlipHook(nullptr, nullptr);
    EXPECT_EQ(passes, 250);
    EXPECT_EQ(played.inputs, recorded.inputs);
    EXPECT_EQ(played.draws, recorded.draws);
    EXPECT_EQ(played.x, recorded.x);
    EXPECT_EQ(played.y, recorded.y);
    EXPECT_NE(recorded.x, 0);

    // The pass after the last word holds no button.
    PollInput(0);
    EXPECT_EQ(InputState, 0u);
    EndReplay(&ReplayMode);
    EXPECT_EQ(ReplayMode, 0);
    EXPECT_EQ(std::memcmp(&ProgressBlock, &player, sizeof player), 0);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 4);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x10u);
    EXPECT_EQ(MessagesSetting(), 1);
}

TEST_F(Replays, WatchedButtonEndsPlaybackOnlyAfterFrame180) {
    MakeDir("Replay");
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    for (int i = 0; i < 5; ++i) RunFramePass();
    EndReplay(&ReplayMode);
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, "kvo_01.rep");
    headless::SetJoypadBits(0x20);  // JUMP
    SceneFrame = 180;
    PollInput(0);
    EXPECT_EQ(StageSessionFlag, 1);
    SceneFrame = 181;
    PollInput(0);
    EXPECT_EQ(StageSessionFlag, 0);
    EndReplay(&ReplayMode);
}

TEST_F(Replays, RecordingStopsAtTheFrameLimit) {
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    ReplayFrameCount = ReplayMaxFrames - 1;
    RunFramePass();
    EXPECT_EQ(ReplayFrameCount, ReplayMaxFrames);
    EXPECT_EQ(ReplayOverflow, 0);
    RunFramePass();
    EXPECT_EQ(ReplayFrameCount, ReplayMaxFrames);
    EXPECT_EQ(ReplayOverflow, 1);
    MakeDir("Replay");
    EndReplay(&ReplayMode);
    EXPECT_EQ(ReadBytes("Replay/kvo_01.rep").size(), 720287u);
    // Ending with no replay running writes nothing.
    ReplayMode = ReplayNone;
    std::filesystem::remove("Replay/kvo_01.rep");
    EndReplay(&ReplayMode);
    EXPECT_FALSE(Exists("Replay/kvo_01.rep"));
}

static std::vector<unsigned char> ReplayBytes(int32_t stage, int32_t frames, size_t words) {
    std::vector<unsigned char> b(19 + 4 * words + 268, 0);
    std::memcpy(&b[7], &stage, 4);
    std::memcpy(&b[15], &frames, 4);
    return b;
}

TEST_F(Replays, BrokenFilesAreRefusedAndChangeNothing) {
    MakeDir("Replay");
    WriteBytes("Replay/good.rep", ReplayBytes(7, 2, 2));
    WriteBytes("Replay/stage8.rep", ReplayBytes(8, 2, 2));
    WriteBytes("Replay/zero.rep", ReplayBytes(0, 0, 0));
    WriteBytes("Replay/huge.rep", ReplayBytes(0, 180001, 1));
    WriteBytes("Replay/negative.rep", ReplayBytes(0, -1, 1));
    auto shortFile = ReplayBytes(0, 2, 2);
    shortFile.pop_back();
    WriteBytes("Replay/short.rep", shortFile);
    auto longFile = ReplayBytes(0, 2, 2);
    longFile.push_back(0);
    WriteBytes("Replay/long.rep", longFile);
    WriteBytes("Replay/tiny.rep", {1, 2, 3});
    WriteBytes("kvo.rep", ReplayBytes(0, 2, 2));
    ASSERT_EQ(mkfifo("Replay/fifo.rep", 0600), 0);  // would block for ever if opened
    MakeDir("Replay/folder.rep");
    StageNumber = 2;
    ProgressBlock.MiraclePoints = 11;
    for (const char* name : {"stage8.rep", "zero.rep", "huge.rep", "negative.rep", "short.rep", "long.rep",
                             "tiny.rep", "fifo.rep", "folder.rep", "missing.rep", "../kvo.rep", "..", "a/b.rep", "a\\b.rep", "",
                             "abcdefghijklmnopqrstuvwxy"}) {
        EXPECT_FALSE(LoadReplayFile(name)) << name;
        EXPECT_EQ(StageNumber, 2) << name;
        EXPECT_EQ(ProgressBlock.MiraclePoints, 11) << name;
        EXPECT_EQ(ReplayInputs, nullptr) << name;
    }
    EXPECT_FALSE(LoadReplayFile(nullptr));
    ReplayHeader header{};
    EXPECT_FALSE(ReadReplayHeader("fifo.rep", &header));
    EXPECT_TRUE(IsReplayNameSafe("abcdefghijklmnopqrstuvwx"));  // 24 characters
    EXPECT_TRUE(LoadReplayFile("good.rep"));
    EXPECT_EQ(StageNumber, 7);
    EXPECT_EQ(ReplayFrameCount, 2);
    ReplayMode = ReplayPlayback;
    EndReplay(&ReplayMode);
}

TEST_F(Replays, AFileThatCannotBePlayedEndsTheProgram) {
    MakeDir("Replay");
    EXPECT_EXIT(
        {
            ReplayMode = ReplayPlayback;
            BeginReplay(&ReplayMode, "demo1.dat");
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(Replays, HeldFrameCounters) {
    const uint32_t script[] = {0x30, 0x30, 0x30, 0x00, 0x09};
    const int attack[] = {1, 2, 3, 0, 0};
    const int jump[] = {1, 2, 3, 0, 0};
    for (int i = 0; i < 5; ++i) {
        headless::SetJoypadBits(script[i]);
        PollInput(0);
        EXPECT_EQ(InputState, script[i]);
        EXPECT_EQ(HoldAttack[0], attack[i]) << i;
        EXPECT_EQ(HoldJump[0], jump[i]) << i;
    }
    EXPECT_EQ(HoldDown[0], 1);
    EXPECT_EQ(HoldUp[0], 1);
    EXPECT_EQ(HoldLeft[0], 0);
    // A mask of two bits is down when either is set; a mask of 0 never is.
    KeyMasks.Mask[KeyOrder] = 0x30;
    KeyMasks.Mask[KeyFifth] = 0;
    headless::SetJoypadBits(0x20);
    PollInput(0);
    EXPECT_EQ(HoldOrder[0], 1);
    EXPECT_EQ(HoldFifth[0], 0);
    EXPECT_EQ(HoldAttack[1], 0);
}

// The one reset drops a replay in progress (buffer released, no file written) and brings the
// playback's progress and masks back to the defaults, with the rest of the frame's state.
TEST_F(Replays, ResetDropsAReplayInProgress) {
    MakeDir("Replay");
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    headless::SetJoypadBits(0x10);
    for (int i = 0; i < 3; ++i) RunFramePass();
    PlaySoundEffect(SeJump, DX_PLAYTYPE_BACK);
    ReplaySlot = 4;
    ResetFrameState();
    EXPECT_EQ(ReplayMode, ReplayNone);
    EXPECT_EQ(ReplayInputs, nullptr);
    EXPECT_EQ(ReplayFrameCount, 0);
    EXPECT_EQ(ReplaySlot, 1);
    EXPECT_EQ(HoldAttack[0], 0);
    EXPECT_EQ(SoundCooldowns[SeJump], 0);
    EXPECT_EQ(SceneId, SceneLogo);
    EXPECT_EQ(GlobalFrame, 0u);
    EXPECT_EQ(ProgressBlock.PlayFrames, 0u);
    EXPECT_EQ(FileCount(), 0);
    // A playback's own masks give way to the defaults, and a later playback ends cleanly.
    ReplayMode = ReplayRecording;
    BeginReplay(&ReplayMode, nullptr);
    RunFramePass();
    EndReplay(&ReplayMode);
    KeyMasks.Mask[KeyAttack] = 0x200;  // the player's own, held aside by the playback
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, "kvo_01.rep");
    ResetFrameState();
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x10u);
    ReplayMode = ReplayPlayback;
    BeginReplay(&ReplayMode, "kvo_01.rep");
    EndReplay(&ReplayMode);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x10u);
}
