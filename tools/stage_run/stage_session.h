// A stage run driven from outside the game: the kit brought up as the game starts it
// (headless, or in the real window), stages started and replays played the way the
// title and the replay list do, passes fed with scripted input words, and the seeded
// input generator the scripted runs use. Shared by stage_run, the fuzz target and the
// benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Brings the kit up in the current folder as the game's start-up does: data files, the
// archive layer, resources, fonts, the news tables, glyph sheets, colours. Headless runs
// go on a virtual clock. False when the kit does not start.
bool OpenStageSession(bool window);
void CloseStageSession();

// One pass of the frame loop with `word` as the joypad state (headless only; the window
// reads the real keyboard) and F1 held or not. False when the loop would end.
bool StagePass(uint32_t word, bool f1 = false);

// The title's start of a recorded run: stage, seed through the clock, ReplayMode 1,
// BeginReplay; one pass with every button released (it records word 0). Afterwards
// SceneId is 4 and the next pass is the stage's first frame.
bool StartRecordedStage(int32_t stage, uint32_t seed);
// The replay list's start of a playback of "Replay\<name>"; one pass as above.
bool StartPlayback(const char* name);

// The stage itself is running. A recorded run ends at the hand-over to the results, as its
// playback does: the results would drive their saves with the run's words.
bool StageRunning();

// The scripted input: holds and taps of every direction and button, with DOWN+JUMP among
// them, from its own seed (the game's generator is never touched).
struct InputGenerator {
    uint64_t state;
    uint32_t word;
    int32_t left;
};
InputGenerator MakeInputGenerator(uint64_t seed);
uint32_t NextInputWord(InputGenerator& g);

// What the clearing runs keep of a run, written alike while it is recorded and while it is
// played back: the passes where BossPhase becomes 1, 2 and -1, the stage's state hash every
// 600 passes, and at the end the pass count, the score and whether the stage was cleared.
struct RunSummary {
    std::string text;
    int32_t bossPhase = 0;
    long passes = 0;
};
constexpr long RunSummaryHashEvery = 600;
// After each pass of the run, the last one (the hand-over) included; pass counts from 1.
void NoteRunPass(RunSummary& summary, long pass);
// The closing line.
void EndRunSummary(RunSummary& summary);

// Command-line words of the harness tools: a stage as A..H, a..h or 0..7 (-1 otherwise), and
// a whole number in C notation (decimal, 0x hex) with nothing after it.
// A scratch game folder for a tool that must not write the real one: the game's folders,
// copies of GAME's stage maps, its resources through links (only read). False on any failure.
bool MakeScratchGameFolder(const std::filesystem::path& game, const std::filesystem::path& scratch);

int32_t ParseStage(const char* s);
bool ParseNumber(const char* s, unsigned long long* out);
