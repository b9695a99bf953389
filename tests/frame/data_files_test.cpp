// Data files: byte layouts, kinds, short and long files, missing folders, safe replacement.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "frame/data_files.h"
#include "frame/game_files.h"
#include "temp_dir.h"

using DataFiles = TempDirTest;

static uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(DataFiles, DefaultsWithoutADataFolder) {
    SetDataDefaults();
    LoadStartupDataFiles();
    EXPECT_EQ(DisplaySettings.Windowed, 0);
    EXPECT_EQ(SettingsBlock.BgmLevel, 20);
    EXPECT_EQ(SettingsBlock.SeLevel, 19);
    EXPECT_EQ(SettingsBlock.MessagesOn, 1);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x10u);
    EXPECT_EQ(KeyMasks.Mask[KeyFifth], 0x100u);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(ScoreTable[s].top[0], 100000);
        EXPECT_EQ(ScoreTable[s].top[4], 60000);
        EXPECT_EQ(ScoreTable[s].topName[2][0], 45);
        EXPECT_EQ(ScoreTable[s].topName[2][1], 30);
        EXPECT_EQ(ScoreTable[s].topName[2][2], 47);
    }
    EXPECT_EQ(CurrentRunRecord.top[1], 90000);
    EXPECT_EQ(CurrentRunRecord.topName[0][0], 0);
    // Saving without the folder writes nothing anywhere, not even "Data\key.inf" here.
    for (int kind : {0, 1, 2, 4}) SaveDataFile("Data\\x.sav", kind);
    EXPECT_EQ(FileCount(), 0);
}

TEST_F(DataFiles, BlocksAreWrittenInTheirByteLayout) {
    MakeDir("Data");
    SetDataDefaults();
    ProgressBlock.MiracleFlags[3] = 1;
    ProgressBlock.MiraclePoints = 0x01020304;
    ProgressBlock.OptionB = 1;
    ProgressBlock.ReplayMessages = 2;  // never reaches the player's own file
    ProgressBlock.PlayFrames = 0xA0B0C0D0u;
    ProgressBlock.NewsRead[199] = 1;
    ProgressBlock.NewsReadCount = 108;
    SaveDataFile("Data\\data.sav", 4);
    auto p = ReadBytes("Data/data.sav");
    ASSERT_EQ(p.size(), 248u);
    EXPECT_EQ(p[3], 1);
    EXPECT_EQ(Le32(p, 20), 0x01020304u);
    EXPECT_EQ(p[37], 1);
    EXPECT_EQ(p[39], 0);
    EXPECT_EQ(Le32(p, 40), 0xA0B0C0D0u);
    EXPECT_EQ(p[243], 1);
    EXPECT_EQ(Le32(p, 244), 108u);

    ScoreTable[7].score = 123;
    ScoreTable[7].grade = 12;
    ScoreTable[7].padding0[1] = 0x55;  // whatever memory holds, padding is written as zero
    ScoreTable[7].topName[4][2] = 9;
    ScoreTable[7].cleared = 1;
    SaveDataFile("Data\\score.sav", 2);
    auto s = ReadBytes("Data/score.sav");
    ASSERT_EQ(s.size(), 800u);
    EXPECT_EQ(Le32(s, 700), 123u);
    EXPECT_EQ(s[712], 12);
    EXPECT_EQ(s[714], 0);
    EXPECT_EQ(Le32(s, 716), 100000u);
    EXPECT_EQ(s[700 + 81 + 14], 9);
    EXPECT_EQ(s[796], 1);

    SettingsBlock.BgmLevel = 7;
    SaveDataFile("Data\\config.sav", 0);
    auto c = ReadBytes("Data/config.sav");
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(Le32(c, 4), 7u);
    EXPECT_EQ(Le32(c, 12), 1u);

    KeyMasks.Mask[KeyText] = 0x800;
    SaveDataFile("Data\\key.inf", 1);
    auto k = ReadBytes("Data/key.inf");
    ASSERT_EQ(k.size(), 20u);
    EXPECT_EQ(Le32(k, 12), 0x800u);
}

TEST_F(DataFiles, RoundTripThroughTheKindNumbers) {
    MakeDir("Data");
    SetDataDefaults();
    SettingsBlock = SettingsData{1, 3, 4, 0};
    ProgressBlock.NewsReadCount = 77;
    ScoreTable[2].top[3] = 5;
    SaveDataFile("Data\\config.sav", 0);
    SaveDataFile("Data\\data.sav", 4);
    SaveDataFile("Data\\score.sav", 2);
    const auto scoreBytes = ReadBytes("Data/score.sav");
    SetDataDefaults();
    LoadDataFile("Data\\config.sav", 3);  // settings load as kind 3
    LoadDataFile("Data\\data.sav", 4);
    LoadDataFile("Data\\score.sav", 2);
    EXPECT_EQ(SettingsBlock.Bilinear, 1);
    EXPECT_EQ(SettingsBlock.MessagesOn, 0);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 77);
    EXPECT_EQ(ScoreTable[2].top[3], 5);
    SaveDataFile("Data\\score.sav", 2);
    EXPECT_EQ(ReadBytes("Data/score.sav"), scoreBytes);
    // Kind 0 loads the display settings, never the settings block.
    LoadDataFile("Data\\config.sav", 0);
    EXPECT_EQ(DisplaySettings.Windowed, 1);
    EXPECT_EQ(DisplaySettings.Colour16, 3);
}

TEST_F(DataFiles, ShortAndLongFiles) {
    MakeDir("Data");
    SetDataDefaults();
    WriteBytes("Data/key.inf", {0x00, 0x02, 0x00, 0x00, 0x11, 0x22});
    LoadDataFile("Data\\key.inf", 1);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x200u);
    EXPECT_EQ(KeyMasks.Mask[KeyJump], 0x2211u);  // two low bytes replaced, high bytes kept
    EXPECT_EQ(KeyMasks.Mask[KeyOrder], 0x40u);
    EXPECT_EQ(KeyMasks.Mask[KeyFifth], 0x100u);

    std::vector<unsigned char> big(300, 0);
    big[20] = 9;
    big[247] = 0x7F;
    big[299] = 0xEE;
    WriteBytes("Data/data.sav", big);
    LoadDataFile("Data\\data.sav", 4);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 9);
    EXPECT_EQ(ProgressBlock.NewsReadCount, 0x7F000000);

    WriteBytes("Data/config.sav", {50, 0, 0, 0, 50, 0, 0, 0});
    LoadDataFile("Data\\config.sav", 3);
    EXPECT_EQ(SettingsBlock.Bilinear, 50);
    EXPECT_EQ(SettingsBlock.BgmLevel, 50);  // taken as it comes; clamped where it is used
    EXPECT_EQ(SettingsBlock.SeLevel, 19);
}

TEST_F(DataFiles, AFailedSaveKeepsThePreviousFile) {
    MakeDir("Data");
    SetDataDefaults();
    SaveDataFile("Data\\key.inf", 1);
    const auto before = ReadBytes("Data/key.inf");
    MakeDir("Data/key.inf.tmp");  // the temporary cannot be created
    KeyMasks.Mask[KeyAttack] = 0x400;
    SaveDataFile("Data\\key.inf", 1);
    EXPECT_EQ(ReadBytes("Data/key.inf"), before);
    // Unknown kinds neither create nor change any file.
    SaveDataFile("Data\\other.sav", 3);
    SaveDataFile("Data\\key.inf", 5);
    EXPECT_FALSE(Exists("Data/other.sav"));
    EXPECT_EQ(ReadBytes("Data/key.inf"), before);
}

// A FIFO would block the start for ever and a device is no data file: only regular files
// (also behind a link) are read, and a save never writes into anything else.
TEST_F(DataFiles, OnlyRegularFilesAreRead) {
    alarm(30);  // a blocked open ends the test run instead of hanging it
    MakeDir("Data");
    MakeDir("Data/score.sav");
    ASSERT_EQ(mkfifo("Data/cnf.dat", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "Data/key.inf"), 0);
    SettingsBlock = SettingsData{1, 7, 8, 0};
    SaveDataFile("Data\\real.sav", 0);
    ASSERT_EQ(symlink("real.sav", "Data/config.sav"), 0);

    SetDataDefaults();
    LoadStartupDataFiles();
    EXPECT_EQ(DisplaySettings.Windowed, 0);
    EXPECT_EQ(KeyMasks.Mask[KeyAttack], 0x10u);  // not the device's zeros
    EXPECT_EQ(ScoreTable[0].top[0], 100000);
    EXPECT_EQ(SettingsBlock.BgmLevel, 7);  // the link leads to a regular file
    EXPECT_EQ(OpenGameFile("Data\\cnf.dat", "rb"), nullptr);

    ASSERT_EQ(mkfifo("Data/new.sav.tmp", 0600), 0);
    const PlainFilePiece piece = {"x", 1};
    EXPECT_FALSE(SavePlainFile("Data\\new.sav", &piece, 1));
    EXPECT_FALSE(Exists("Data/new.sav"));
    alarm(0);
}

TEST(VolumeCurve, LevelsToKitVolumes) {
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {10, 63}, {19, 230}, {20, 255},
                            {50, 255}, {-3, 0}, {100000, 255}, {-2147483647, 0}};
    for (auto& c : cases) EXPECT_EQ(VolumeOfLevel(c[0]), c[1]) << c[0];
}

TEST(PlainPath, BackslashesBecomeSlashes) {
    char out[64];
    ASSERT_TRUE(MakePlainPath("Data\\key.inf", out, sizeof out));
    EXPECT_STREQ(out, "Data/key.inf");
    // The second byte of a two-byte character is kept even when it looks like "\".
    ASSERT_TRUE(MakePlainPath("R\\\x95\x5C.rep", out, sizeof out));
    EXPECT_STREQ(out, "R/\x95\x5C.rep");
    EXPECT_FALSE(MakePlainPath("Replay\\kvo_01.rep", out, 8));
    EXPECT_FALSE(MakePlainPath("", out, sizeof out));
}
