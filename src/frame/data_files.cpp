// Data files: raw little-endian images of the blocks, short files replacing only the
// bytes they hold, saves that never destroy the previous file.
#include "frame/data_files.h"

#include <cstdio>
#include <cstring>

#include "frame/game_files.h"

// Holds the data blocks in memory and moves each to or from its file as a raw byte image.
// SetDataDefaults fills every block, then LoadStartupDataFiles lays whatever each file holds over
// those defaults. SaveDataFile writes one block through SavePlainFile. Save and load kinds differ:
// load kind 0 fills DisplaySettings while save kind 0 writes SettingsBlock, and load kind 3 has no
// save case.
DisplayData DisplaySettings;
SettingsData SettingsBlock;
KeyMaskData KeyMasks;
ProgressData ProgressBlock;
ScoreRecord ScoreTable[ScoreTableSize];
ScoreRecord CurrentRunRecord;

static const uint8_t DefaultName[3] = {45, 30, 47};  // T E V

// Runs one step past the table so that the last pass (s == ScoreTableSize) resets
// CurrentRunRecord. memset first zeroes scores, grades, cleared flags and padding. Only table
// records get DefaultName, so the run record's names stay zero.
void ResetScoreTable() {
    for (int s = 0; s <= ScoreTableSize; ++s) {
        ScoreRecord& r = s < ScoreTableSize ? ScoreTable[s] : CurrentRunRecord;
        std::memset(&r, 0, sizeof r);
        for (int k = 0; k < 5; ++k) {
            r.top[k] = 100000 - 10000 * k;
            if (s < ScoreTableSize) std::memcpy(r.topName[k], DefaultName, 3);
        }
    }
}

void LoadStartupDataFiles() {
    // A missing or unreadable file leaves its block at the defaults set before this runs.
    LoadDataFile("Data\\cnf.dat", 0);
    LoadDataFile("Data\\data.sav", 4);
    LoadDataFile("Data\\config.sav", 3);
    LoadDataFile("Data\\score.sav", 2);
    LoadDataFile("Data\\key.inf", 1);
}

void SetDataDefaults() {
    std::memset(&DisplaySettings, 0, sizeof DisplaySettings);
    // In field order: Bilinear 0, BgmLevel 20, SeLevel 19, MessagesOn 1.
    SettingsBlock = SettingsData{0, 20, 19, 1};
    KeyMasks = KeyMaskData{{0x10, 0x20, 0x40, 0x80, 0x100}};
    std::memset(&ProgressBlock, 0, sizeof ProgressBlock);
    ResetScoreTable();
}

int VolumeOfLevel(int level) {
    if (level < 0) level = 0;
    if (level > 20) level = 20;
    // Level 1 is taken apart because 1*1*255/400 truncates to 0. Level 10 gives 25500/400 = 63,
    // and level 20 gives 255.
    if (level == 1) return 1;
    return level * level * 255 / 400;
}

static void* BlockOfLoadKind(int kind, std::size_t* size) {
    switch (kind) {
    case 0: *size = sizeof DisplaySettings; return &DisplaySettings;
    case 1: *size = sizeof KeyMasks; return &KeyMasks;
    case 2: *size = sizeof ScoreTable; return ScoreTable;
    case 3: *size = sizeof SettingsBlock; return &SettingsBlock;
    case 4: *size = sizeof ProgressBlock; return &ProgressBlock;
    default: *size = 0; return nullptr;
    }
}

void SaveDataFile(const char* path, int kind) {
    // The bytes of the file: padding bytes zero, and the player's own progress file never
    // carries a replay's message setting.
    static uint8_t image[sizeof ScoreTable];
    std::size_t size = 0;
    switch (kind) {
    case 0:
        size = sizeof SettingsBlock;
        std::memcpy(image, &SettingsBlock, size);
        break;
    case 1:
        size = sizeof KeyMasks;
        std::memcpy(image, &KeyMasks, size);
        break;
    case 2: {
        ScoreRecord* records = reinterpret_cast<ScoreRecord*>(image);
        size = sizeof ScoreTable;
        std::memcpy(image, ScoreTable, size);
        for (int s = 0; s < ScoreTableSize; ++s) {
            std::memset(records[s].padding0, 0, sizeof records[s].padding0);
            std::memset(records[s].padding1, 0, sizeof records[s].padding1);
        }
        break;
    }
    case 4: {
        size = sizeof ProgressBlock;
        std::memcpy(image, &ProgressBlock, size);
        image[offsetof(ProgressData, ReplayMessages)] = 0;
        break;
    }
    // Kind 3 and any unknown kind end here and write nothing.
    default:
        return;
    }
    const PlainFilePiece piece = {image, size};
    SavePlainFile(path, &piece, 1);
}

void LoadDataFile(const char* path, int kind) {
    std::size_t size = 0;
    void* block = BlockOfLoadKind(kind, &size);
    if (block == nullptr) return;
    std::FILE* file = OpenGameFile(path, "rb");
    if (file == nullptr) return;
    // A short file replaces only the leading bytes it holds; bytes past the block are ignored.
    uint8_t buffer[sizeof ScoreTable];
    // fread stops at the block's own size, and every block fits the ScoreTable-sized buffer. For
    // example, a 12-byte config.sav sets Bilinear, BgmLevel and SeLevel and leaves MessagesOn at
    // its default.
    const std::size_t got = std::fread(buffer, 1, size, file);
    std::fclose(file);
    std::memcpy(block, buffer, got);
}
