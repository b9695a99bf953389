// Held-frame counters from the joypad state, and replays recorded and played back
// word for word.
#include "frame/input_replay.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "frame/data_files.h"
#include "frame/frame_state.h"
#include "frame/game_files.h"
#include "frame/trig_random.h"
#include "platform/DxLib.h"
#include "platform/gbk.h"

// Turns the joypad state into InputState and per-row hold counters, and records or plays back the
// input as one word per pass. In recording, BeginReplay allocates a full-capacity buffer and seeds
// SRand from the clock. AdvanceReplay then appends InputState each pass, and EndReplay writes
// header, words, progress and key masks to Replay\kvo_NN.rep. In playback, BeginReplay keeps the
// player's progress and masks, LoadReplayFile puts the replay's in force, and PollInput feeds the
// stored words. EndReplay then restores the player's blocks. Blocks are written and read as raw
// memory images, so the host byte order must match.
static_assert(std::endian::native == std::endian::little, "the files are little-endian images");

uint32_t InputState;
// Four rows per button, selected by PollInput's row argument. Each entry counts consecutive passes
// held, and 0 means released.
int32_t HoldUp[4], HoldDown[4], HoldLeft[4], HoldRight[4], HoldAttack[4], HoldJump[4], HoldOrder[4],
    HoldText[4], HoldFifth[4];

int32_t ReplayMode;
uint32_t ReplaySeed;
uint32_t* ReplayInputs;
int32_t ReplayFrameCount;
int32_t ReplayIndex;
int32_t ReplayOverflow;
// The two-digit file number used by EndReplay: slot 1 writes Replay\kvo_01.rep.
int32_t ReplaySlot = 1;
uint8_t EntryName[4];
uint32_t FinalScore;

// The player's own progress and masks while a playback has the replay's in force.
static ProgressData SavedProgress;
static KeyMaskData SavedKeyMasks;
static bool PlaybackSnapshotHeld;
// 1 + the message setting when the recording began.
static uint8_t RecordedMessages;
static int32_t ReplayCapacity;

static void ReleaseReplayBuffer() {
    std::free(ReplayInputs);
    ReplayInputs = nullptr;
    ReplayCapacity = 0;
}

void ClearHoldCounters() {
    InputState = 0;
    for (int32_t* hold : {HoldUp, HoldDown, HoldLeft, HoldRight, HoldAttack, HoldJump, HoldOrder, HoldText,
                          HoldFifth})
        std::memset(hold, 0, sizeof HoldUp);
}

void ClearReplayState() {
    ReleaseReplayBuffer();
    ReplayMode = ReplayNone;
    ReplaySeed = 0;
    ReplayFrameCount = 0;
    ReplayIndex = 0;
    ReplayOverflow = 0;
    ReplaySlot = 1;
    std::memset(EntryName, 0, sizeof EntryName);
    FinalScore = 0;
    SavedProgress = ProgressData{};
    SavedKeyMasks = KeyMaskData{};
    PlaybackSnapshotHeld = false;
    RecordedMessages = 0;
}

void PollInput(int row) {
    uint32_t w = static_cast<uint32_t>(GetJoypadInputState(DX_INPUT_KEY_PAD1));
    if (ReplayMode == ReplayPlayback) {
        const uint32_t watched = KeyMasks.Mask[KeyAttack] | KeyMasks.Mask[KeyJump] |
                                 KeyMasks.Mask[KeyOrder] | KeyMasks.Mask[KeyText];
        // The live pad is still read during playback. Attack, jump, order or text after scene
        // frame 180 clears StageSessionFlag, while the fifth button does not count.
        if ((w & watched) != 0 && SceneFrame > 180) StageSessionFlag = 0;
        // The one pass after the last recorded word holds no button.
        w = ReplayInputs != nullptr && ReplayIndex >= 0 && ReplayIndex < ReplayFrameCount
                ? ReplayInputs[ReplayIndex]
                : 0;
    }
    InputState = w;
    // A row outside 0..3 updates InputState only.
    if (row < 0 || row > 3) return;
    struct Counter { int32_t* hold; uint32_t mask; };
    const Counter counters[9] = {
        {HoldDown, 0x1}, {HoldUp, 0x8}, {HoldLeft, 0x2}, {HoldRight, 0x4},
        {HoldAttack, KeyMasks.Mask[KeyAttack]}, {HoldJump, KeyMasks.Mask[KeyJump]},
        {HoldOrder, KeyMasks.Mask[KeyOrder]}, {HoldText, KeyMasks.Mask[KeyText]},
        {HoldFifth, KeyMasks.Mask[KeyFifth]},
    };
    // Directions use fixed bits (0x1 down, 0x8 up, 0x2 left, 0x4 right) and buttons use KeyMasks.
    // For example, attack held three passes reads 3, and the first pass without it reads 0.
    for (const Counter& c : counters) c.hold[row] = (w & c.mask) != 0 ? c.hold[row] + 1 : 0;
}

bool IsReplayNameSafe(const char* fileName) {
    if (fileName == nullptr) return false;
    const std::size_t length = std::strlen(fileName);
    if (length == 0 || length > ReplayNameMax) return false;
    if (std::strchr(fileName, '/') != nullptr || std::strchr(fileName, '\\') != nullptr) return false;
    // Names containing separators or ".." are refused, so the path built below stays inside
    // Replay.
    if (std::strstr(fileName, "..") != nullptr) return false;
    return true;
}

static bool MakeReplayPath(const char* fileName, char* path, std::size_t size) {
    if (!IsReplayNameSafe(fileName)) return false;
    const int n = std::snprintf(path, size, "Replay\\%s", fileName);
    // A negative result or a truncated path fails.
    return n > 0 && static_cast<std::size_t>(n) < size;
}

static void ParseHeader(const uint8_t* bytes, ReplayHeader* out) {
    // Fields are read at byte offsets 0, 3, 7, 11 and 15 with memcpy, so they need no alignment.
    std::memcpy(out->name, bytes, 3);
    std::memcpy(&out->score, bytes + 3, 4);
    std::memcpy(&out->stage, bytes + 7, 4);
    std::memcpy(&out->seed, bytes + 11, 4);
    std::memcpy(&out->frames, bytes + 15, 4);
}

bool CheckReplayHeader(const uint8_t* bytes, std::size_t available, uint64_t fileSize, ReplayHeader* out) {
    if (bytes == nullptr || available < ReplayHeaderSize) return false;
    ReplayHeader header;
    ParseHeader(bytes, &header);
    if (header.stage < 0 || header.stage > 7 || header.frames < 1 || header.frames > ReplayMaxFrames) return false;
    // The size must match exactly, so a file with trailing or missing bytes is refused. out is
    // written only on success.
    if (fileSize != ReplayFileSize(header.frames)) return false;
    if (out != nullptr) *out = header;
    return true;
}

// Opens a replay whose size and header pass playback's rules; the file is left just past
// the header. nullptr for anything else.
static std::FILE* OpenPlayableReplay(const char* fileName, ReplayHeader* header) {
    char path[64];
    if (!MakeReplayPath(fileName, path, sizeof path)) return nullptr;
    std::FILE* file = OpenGameFile(path, "rb");
    if (file == nullptr) return nullptr;
    long size = -1;
    // If either seek fails, or ftell returns -1, size stays negative and the file is refused.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    uint8_t head[ReplayHeaderSize];
    const bool ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0 &&
                    std::fread(head, 1, sizeof head, file) == sizeof head &&
                    CheckReplayHeader(head, sizeof head, static_cast<uint64_t>(size), header);
    if (!ok) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool ReadPlayableReplayHeader(const char* fileName, ReplayHeader* out) {
    std::FILE* file = OpenPlayableReplay(fileName, out);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Reads the first header bytes with no range or size check, unlike ReadPlayableReplayHeader, so
// the fields may hold any value.
bool ReadReplayHeader(const char* fileName, ReplayHeader* out) {
    char path[64];
    if (out == nullptr || !MakeReplayPath(fileName, path, sizeof path)) return false;
    std::FILE* file = OpenGameFile(path, "rb");
    if (file == nullptr) return false;
    uint8_t bytes[ReplayHeaderSize];
    const bool whole = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    if (whole) ParseHeader(bytes, out);
    return whole;
}

bool LoadReplayFile(const char* fileName) {
    // Size and header first, then every field into temporaries; the replay state changes only
    // at the end.
    ReplayHeader header{};
    std::FILE* file = OpenPlayableReplay(fileName, &header);
    if (file == nullptr) return false;
    ProgressData progress;
    KeyMaskData masks;
    uint32_t* words = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<std::size_t>(header.frames)));
    const bool ok = words != nullptr &&
                    std::fread(words, sizeof(uint32_t), static_cast<std::size_t>(header.frames), file) ==
                        static_cast<std::size_t>(header.frames) &&
                    std::fread(&progress, 1, sizeof progress, file) == sizeof progress &&
                    std::fread(&masks, 1, sizeof masks, file) == sizeof masks;
    std::fclose(file);
    if (!ok) {
        std::free(words);
        return false;
    }
    // Reached only after every read succeeded; the old buffer is freed only now. ReplayMode itself
    // is not changed here.
    ReleaseReplayBuffer();
    ReplayInputs = words;
    ReplayCapacity = header.frames;
    StageNumber = header.stage;
    ReplaySeed = header.seed;
    ReplayFrameCount = header.frames;
    ReplayIndex = 0;
    ProgressBlock = progress;
    KeyMasks = masks;
    return true;
}

static void ShowReplayErrorAndEnd() {
    // The message is converted to GBK once and kept for the program's run.
    static const std::string message = Utf8ToGbk("動作保存ファイルがありません");
    DrawString(0, 0, message.c_str(), ColourWhite);
    ScreenFlip();
    WaitTimer(2000);
    DxLib_End();
    // Never returns: a replay that fails to load ends the program with exit code 1.
    std::exit(1);
}

void BeginReplay(int32_t* mode, const char* fileName) {
    if (mode == nullptr) return;
    if (*mode == ReplayRecording) {
        // An existing full-size buffer is reused. If calloc fails, capacity is 0 and AdvanceReplay
        // stores nothing.
        if (ReplayInputs == nullptr || ReplayCapacity != ReplayMaxFrames) {
            ReleaseReplayBuffer();
            ReplayInputs = static_cast<uint32_t*>(std::calloc(ReplayMaxFrames, sizeof(uint32_t)));
            ReplayCapacity = ReplayInputs != nullptr ? ReplayMaxFrames : 0;
        }
        ReplayFrameCount = 0;
        ReplaySeed = static_cast<uint32_t>(GetNowCount());
        // 2 when messages were on, 1 when off. MessagesSetting reads it back during playback.
        RecordedMessages = static_cast<uint8_t>(1 + (SettingsBlock.MessagesOn != 0 ? 1 : 0));
    } else if (*mode == ReplayPlayback) {
        // Writes the player's live masks to disk before LoadReplayFile replaces them with the
        // replay's.
        SaveDataFile("Data\\key.inf", 1);
        // A demo never hands its progress to the player, and unsaved progress survives it.
        if (!PlaybackSnapshotHeld) {
            SavedProgress = ProgressBlock;
            SavedKeyMasks = KeyMasks;
            PlaybackSnapshotHeld = true;
        }
        if (!LoadReplayFile(fileName)) ShowReplayErrorAndEnd();
    } else {
        return;
    }
    // Both modes seed from ReplaySeed, so a playback draws the same random sequence as its
    // recording.
    SRand(static_cast<int32_t>(ReplaySeed));
    ReplayOverflow = 0;
}

bool EndReplay(int32_t* mode) {
    if (mode == nullptr) return true;
    bool saved = true;
    if (*mode == ReplayRecording && ReplayInputs != nullptr) {
        char path[32];
        std::snprintf(path, sizeof path, "Replay\\kvo_%02d.rep", ReplaySlot);
        int32_t frames = ReplayFrameCount;
        if (frames < 0) frames = 0;
        // Clamped to the buffer, so the words written never exceed the memory allocated.
        if (frames > ReplayCapacity) frames = ReplayCapacity;
        uint8_t head[ReplayHeaderSize];
        const uint32_t seed = ReplaySeed;
        std::memcpy(head, EntryName, 3);
        std::memcpy(head + 3, &FinalScore, 4);
        std::memcpy(head + 7, &StageNumber, 4);
        std::memcpy(head + 11, &seed, 4);
        std::memcpy(head + 15, &frames, 4);
        // Works on a copy, so the live ProgressBlock keeps its own ReplayMessages.
        ProgressData progress = ProgressBlock;
        progress.ReplayMessages = RecordedMessages;
        const PlainFilePiece pieces[] = {
            {head, sizeof head},
            {ReplayInputs, sizeof(uint32_t) * static_cast<std::size_t>(frames)},
            {&progress, sizeof progress},
            {&KeyMasks, sizeof KeyMasks},
        };
        saved = SavePlainFile(path, pieces, 4);
    } else if (*mode == ReplayPlayback) {
        ReplayIndex = 0;
        if (PlaybackSnapshotHeld) {
            ProgressBlock = SavedProgress;
            KeyMasks = SavedKeyMasks;
            PlaybackSnapshotHeld = false;
        }
    }
    *mode = ReplayNone;
    // The buffer is freed and the mode cleared in every case. The return is false only when a
    // recording's save fails.
    ReleaseReplayBuffer();
    return saved;
}

void AdvanceReplay() {
    if (ReplayMode == ReplayRecording) {
        // When the buffer is full, the overflow flag stops all further storing for this recording.
        if (ReplayFrameCount >= ReplayMaxFrames) {
            ReplayOverflow = 1;
        } else if (ReplayOverflow == 0 && ReplayInputs != nullptr) {
            ReplayInputs[ReplayFrameCount] = InputState;
            ++ReplayFrameCount;
        }
    } else if (ReplayMode == ReplayPlayback) {
        ++ReplayIndex;
        // With 3 recorded frames, passes read words 0, 1 and 2. After the third pass the index is
        // 3, which ends the stage session, and the next PollInput reads 0.
        if (ReplayIndex == ReplayFrameCount) StageSessionFlag = 0;
    }
}

int32_t MessagesSetting() {
    // Values 1 and 2 return 0 and 1. The player's own file holds 0, so that case falls through to
    // the live setting.
    if (ReplayMode == ReplayPlayback &&
        (ProgressBlock.ReplayMessages == 1 || ProgressBlock.ReplayMessages == 2))
        return ProgressBlock.ReplayMessages - 1;
    return SettingsBlock.MessagesOn;
}
