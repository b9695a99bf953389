// The names and cell layouts of every resource the frame loads: the sprite-sheet
// table, the sound-effect names, the music tracks, backgrounds, rule images and
// glyph sheets. Pure data: the stand-in resource builder compiles this file too.
#pragma once

#include <cstddef>
#include <cstdint>

// One sprite sheet: "Resource\<name>.dat" cut into `frames` cells of cellWidth x cellHeight,
// row by row, from a grid of columns x rows.
struct SpriteSheetEntry {
    char name[16];
    int32_t frames;
    int32_t columns;
    int32_t rows;
    int32_t cellWidth;
    int32_t cellHeight;
};

constexpr int SpriteSheetCount = 123;
// 123 sheets followed by the end row (frames -1).
extern const SpriteSheetEntry SpriteSheetTable[SpriteSheetCount + 1];

// The stage's enemy sheet: its table name is replaced by "en1<stage>", and stage D's
// enemies are larger.
constexpr int StageEnemySheetSlot = 58;
constexpr int StageCount = 8;
constexpr int StageEnemyLargeStage = 3;
constexpr int StageEnemyLargeCell = 160;

// The entry of `slot` as it is loaded while `stageNumber` (0..7) is current: the table entry,
// with the enemy sheet's name and cell size for that stage. Other slots come back unchanged.
// A slot outside the table gives the end row.
SpriteSheetEntry SpriteSheetForStage(int slot, int stageNumber);

// Every distinct sheet file a builder must produce: the 123 table entries with the enemy
// slot expanded into its eight per-stage variants (en10..en17), 130 in all. Index i < 130.
constexpr int SpriteSheetFileCount = SpriteSheetCount - 1 + StageCount;
SpriteSheetEntry SpriteSheetFile(int index);

// Path formats. The game's paths use "\" (the file layer turns them into "/").
#define RESOURCE_SHEET_PATH "Resource\\%s.dat"
#define RESOURCE_BACKGROUND_PATH "Resource\\bg%02d.dat"
#define RESOURCE_SOUND_EFFECT_PATH "Resource\\SE\\%s.wav"
#define RESOURCE_MUSIC_INTRO_PATH "Resource\\BGM\\%02da.bgm"
#define RESOURCE_MUSIC_LOOP_PATH "Resource\\BGM\\%02db.bgm"
#define RESOURCE_MUSIC_SINGLE_PATH "Resource\\BGM\\%02d.bgm"

// Sound effects by id, loaded from "Resource\SE\<name>.wav".
constexpr int SoundEffectCount = 34;
extern const char* const SoundEffectTable[SoundEffectCount];
enum SoundEffectId {
    SeSelect = 0, SeEnter, SeCancel, SeJump, SeDmg, SeDoll, SePonyu, SeSl, SeItem, SeHit,
    SeDoll2, SeGod, SeBomb, SeAir, SeAir2, SeAir2b, SeMiso, SeEdead, SeBunsha, SeFue,
    SeOrder, SeOshot1, SeOshot2, SeOshot3, SeCaution, SeFusion, SeMiso2, SeOshot2b,
    SeFusionb, SeFusionc, SeBlock, SeEshot1, SeEshot2, SeEshot3
};

// Music: tracks 00..11 are intro/loop pairs ("%02da.bgm" then "%02db.bgm"),
// tracks 12..14 single files ("%02d.bgm").
constexpr int MusicPairFirst = 0;
constexpr int MusicPairLast = 11;
constexpr int MusicSingleFirst = 12;
constexpr int MusicSingleLast = 14;
enum MusicTrack {
    MusicTitle = 0,          // title and menus
    MusicStageFirst = 1,     // stages A..H are 1..8
    MusicBoss = 9,           // boss of stages A..G
    MusicLastBoss = 10,      // boss of stage H
    MusicCredits = 11,
    MusicStageClear = 12,
    MusicDefeat = 13,
    MusicSpecial = 14
};

// Stage backgrounds "Resource\bg00.dat".."bg07.dat", one per stage.
constexpr int BackgroundCount = StageCount;

// Rule images: "Resource\bld00.dat" and "Resource\bld01.dat" (only the second is drawn).
constexpr int RuleImageCount = 2;
extern const char* const RuleImagePaths[RuleImageCount];
constexpr int RuleImageWidth = 640;
constexpr int RuleImageHeight = 480;

// The two glyph sheets made once at start-up. Glyph cells: digits 0-9 at 0..9,
// letters A-Z at 26..51, END at 73, BACK at 74.
struct GlyphSheetEntry {
    const char* path;
    int32_t frames;
    int32_t columns;
    int32_t rows;
    int32_t cellWidth;
    int32_t cellHeight;
};
// Constant here so that the handle arrays take their sizes from the sheets.
inline constexpr GlyphSheetEntry GlyphSheet = {"Resource\\font00.dat", 78, 26, 3, 20, 32};
inline constexpr GlyphSheetEntry SmallDigitSheet = {"Resource\\font00s.dat", 10, 10, 1, 10, 13};
constexpr int GlyphDigitFirst = 0;
constexpr int GlyphLetterFirst = 26;
constexpr int GlyphEnd = 73;
constexpr int GlyphBack = 74;

// The window icon resource the frame asks for at start-up.
constexpr int WindowIconId = 117;
