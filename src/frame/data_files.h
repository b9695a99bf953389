// The five data files and the blocks they image: DisplaySettings, SettingsBlock,
// KeyMasks, ProgressBlock, ScoreTable (with CurrentRunRecord, never saved), and
// SaveDataFile / LoadDataFile that move a block to or from its file.
#pragma once

#include <cstddef>
#include <cstdint>

// "Data\cnf.dat": made outside the game, read at start-up only.
struct DisplayData {
    int32_t Windowed;   // passed unchanged to ChangeWindowMode
    int32_t Colour16;   // non-zero: 16-bit colour
    int32_t NoVSync;    // exactly 1 turns the flip's vertical-blank wait off
    int32_t HalfRate;   // non-zero: flip every second frame
};

// "Data\config.sav".
struct SettingsData {
    int32_t Bilinear;
    int32_t BgmLevel;    // 0..20
    int32_t SeLevel;     // 0..20
    int32_t MessagesOn;
};

// "Data\key.inf": joypad-state masks of the five buttons.
enum KeyButton { KeyAttack = 0, KeyJump, KeyOrder, KeyText, KeyFifth, KeyButtonCount };
struct KeyMaskData {
    uint32_t Mask[KeyButtonCount];
};

// "Data\data.sav".
struct ProgressData {
    uint8_t MiracleFlags[20];
    int32_t MiraclePoints;
    uint8_t IllustrationUnlocked[10];
    uint8_t NewsArchiveBought;
    uint8_t MusicRoomBought;
    uint8_t OptionA;        // 0 locked, 1 on, 2 off: any hit kills, sites start at level 2000
    uint8_t OptionB;        // on: double speed in the stage and results scenes
    uint8_t OptionC;        // on: an extra chance of a second-table news item
    uint8_t ReplayMessages; // 0 in the player's own file; in a replay, 1 + MessagesOn at recording
    uint32_t PlayFrames;
    uint8_t NewsRead[200];
    int32_t NewsReadCount;
};

// One stage's record in "Data\score.sav". Names are three glyph numbers.
struct ScoreRecord {
    int32_t score;
    int32_t maxFaith;
    int32_t avgFaith;
    uint8_t grade;
    uint8_t padding0[3];
    int32_t top[5];
    int32_t topMaxFaith[5];
    int32_t topAvgFaith[5];
    uint8_t topGrade[5];
    uint8_t topName[5][3];
    uint8_t cleared;
    uint8_t padding1[3];
};

static_assert(sizeof(DisplayData) == 16);
static_assert(sizeof(SettingsData) == 16);
static_assert(sizeof(KeyMaskData) == 20);
static_assert(sizeof(ProgressData) == 248);
static_assert(offsetof(ProgressData, MiraclePoints) == 20);
static_assert(offsetof(ProgressData, IllustrationUnlocked) == 24);
static_assert(offsetof(ProgressData, NewsArchiveBought) == 34);
static_assert(offsetof(ProgressData, OptionA) == 36);
static_assert(offsetof(ProgressData, OptionC) == 38);
static_assert(offsetof(ProgressData, ReplayMessages) == 39);
static_assert(offsetof(ProgressData, PlayFrames) == 40);
static_assert(offsetof(ProgressData, NewsRead) == 44);
static_assert(offsetof(ProgressData, NewsReadCount) == 244);
static_assert(sizeof(ScoreRecord) == 100);
static_assert(offsetof(ScoreRecord, grade) == 12);
static_assert(offsetof(ScoreRecord, top) == 16);
static_assert(offsetof(ScoreRecord, topMaxFaith) == 36);
static_assert(offsetof(ScoreRecord, topAvgFaith) == 56);
static_assert(offsetof(ScoreRecord, topGrade) == 76);
static_assert(offsetof(ScoreRecord, topName) == 81);
static_assert(offsetof(ScoreRecord, cleared) == 96);

constexpr int ScoreTableSize = 8;

extern DisplayData DisplaySettings;
extern SettingsData SettingsBlock;
extern KeyMaskData KeyMasks;
extern ProgressData ProgressBlock;
extern ScoreRecord ScoreTable[ScoreTableSize];
extern ScoreRecord CurrentRunRecord;

// Save kinds: 0 SettingsBlock, 1 KeyMasks, 2 ScoreTable, 4 ProgressBlock.
// Load kinds: 0 DisplaySettings, 1 KeyMasks, 2 ScoreTable, 3 SettingsBlock, 4 ProgressBlock.
// Other kinds do nothing. Missing files and folders do nothing and report nothing.
void SaveDataFile(const char* path, int kind);
void LoadDataFile(const char* path, int kind);

// The defaults before the files are read: settings 0/20/19/1, masks Z X C A S, no progress,
// and the default score table.
void SetDataDefaults();
// The start-up read of every data file, in the order the start-up needs.
void LoadStartupDataFiles();
// Every stage's top five 100,000 down to 60,000, named TEV; the run record the same, unnamed.
void ResetScoreTable();

// The volume handed to the kit for a level 0..20 (clamped): 1 for level 1, else L*L*255/400.
int VolumeOfLevel(int level);
