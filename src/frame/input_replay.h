// Input and replays: InputState and the held-frame counters, the replay state with its
// input buffer, the replay file format, PollInput, BeginReplay and EndReplay.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint32_t InputState;
// One row per actor; only row 0 is filled.
extern int32_t HoldUp[4], HoldDown[4], HoldLeft[4], HoldRight[4], HoldAttack[4], HoldJump[4],
    HoldOrder[4], HoldText[4], HoldFifth[4];

enum ReplayModeValue { ReplayNone = 0, ReplayRecording = 1, ReplayPlayback = 2 };
constexpr int32_t ReplayMaxFrames = 180000;
constexpr std::size_t ReplayNameMax = 24;

extern int32_t ReplayMode;
extern uint32_t ReplaySeed;
extern uint32_t* ReplayInputs;      // recording: 180,000 words; playback: the recorded count
extern int32_t ReplayFrameCount;
extern int32_t ReplayIndex;         // playback: the word the next PollInput uses
extern int32_t ReplayOverflow;      // 1: recording stopped
extern int32_t ReplaySlot;          // 1..10, the file EndReplay writes
extern uint8_t EntryName[4];        // three glyph numbers (the fourth is the name entry's own)
extern uint32_t FinalScore;        // the run's final score, as the results fixed it

// The first 19 bytes of a replay file: name, score, stage, seed, frame count.
struct ReplayHeader {
    uint8_t name[3];
    int32_t score;
    int32_t stage;
    uint32_t seed;
    int32_t frames;
};
constexpr std::size_t ReplayHeaderSize = 19;
constexpr std::size_t ReplayFileSize(int32_t frames) { return 287 + 4 * static_cast<std::size_t>(frames); }

// Back to the start values: no input, no held frames; no replay, its buffer released and nothing
// written (a recording in progress is dropped).
void ClearHoldCounters();
void ClearReplayState();

// The frame's input word (live, or the recorded one during a playback) into the held-frame
// counters of `row` (the frame loop passes 0).
void PollInput(int row);
// *mode 1 starts recording, 2 plays back "Replay\<fileName>". A file that cannot be played
// shows the replay message and ends the program.
void BeginReplay(int32_t* mode, const char* fileName);
// Writes the slot's file after a recording, gives the player back their own progress and
// masks after a playback; the mode becomes 0 and the buffer is released. False only when a
// recording's file could not be written (the slot's old file then stays as it was).
bool EndReplay(int32_t* mode);
// The frame loop's replay step at the end of each pass.
void AdvanceReplay();

// A replay name from outside: 1..24 bytes, no path separator, no "..".
bool IsReplayNameSafe(const char* fileName);
// The rules a playback file must keep, from its first bytes and its size: stage 0..7,
// frame count 1..180,000 and a size of exactly 287 + 4 x frames. `available` bytes of the
// file are at `bytes` (fewer than the header: refused). Fills *out (may be null) when kept.
bool CheckReplayHeader(const uint8_t* bytes, std::size_t available, uint64_t fileSize, ReplayHeader* out);
// The header fields of "Replay\<fileName>", for the replay list. False when it cannot be read.
bool ReadReplayHeader(const char* fileName, ReplayHeader* out);
// The header of "Replay\<fileName>" when the file keeps every rule a playback checks, so
// the list never offers a file that would end the program; false otherwise.
bool ReadPlayableReplayHeader(const char* fileName, ReplayHeader* out);
// Loads a playback file whole into the replay state (stage, seed, words, the recording's
// progress and masks). Nothing changes when the file breaks a rule; false then.
bool LoadReplayFile(const char* fileName);

// The message setting in force: during a playback the one the replay was recorded with
// (when the file carries it), else SettingsBlock.MessagesOn.
int32_t MessagesSetting();
