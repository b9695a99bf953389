// Saves never write through a link planted at their temporary's name, and sync the new file
// before the rename and its folder after it; the start-up sweep removes the pictures a
// cut-short export or screenshot left, and nothing else.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame/game_files.h"
#include "platform/win32.h"
#include "frame_fixture.h"
#include "stage/stage_map.h"

namespace fs = std::filesystem;

using PlainSaves = FrameTest;

TEST_F(PlainSaves, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
    for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
    // The file the links lead to lies outside the game folder (here a sibling folder).
    MakeDir("outside");
    const std::vector<unsigned char> victim = {'k', 'e', 'e', 'p'};
    WriteBytes("outside/victim", victim);
    const std::string victimPath = fs::absolute("outside/victim").string();

    struct Save {
        const char* file;
        std::function<void()> run;
    };
    const Save saves[] = {
        {"Data/data.sav", [] { SaveDataFile("Data\\data.sav", 4); }},
        {"Data/score.sav", [] { SaveDataFile("Data\\score.sav", 2); }},
        {"Data/config.sav", [] { SaveDataFile("Data\\config.sav", 0); }},
        {"Data/key.inf", [] { SaveDataFile("Data\\key.inf", 1); }},
        {"Replay/kvo_02.rep",
         [] {
             ReplayMode = ReplayRecording;
             BeginReplay(&ReplayMode, nullptr);
             for (int i = 0; i < 3; ++i) RunFramePass();
             ReplaySlot = 2;
             EXPECT_TRUE(EndReplay(&ReplayMode));
         }},
        {"MapData/03.vxe", [] { SaveStageMap(3); }},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.file);
        const std::string temporary = std::string(save.file) + ".tmp";
        ASSERT_EQ(symlink(victimPath.c_str(), temporary.c_str()), 0);
        save.run();
        EXPECT_EQ(ReadBytes(victimPath), victim);
        struct stat st {};
        ASSERT_EQ(lstat(save.file, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the save is a plain file, not the link";
        EXPECT_GT(st.st_size, 4);
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
    EXPECT_EQ(ReadBytes("Replay/kvo_02.rep").size(), 287u + 4u * 3u);

    // A dangling link would be created through as well: it goes, and the save lands.
    ASSERT_EQ(symlink("../outside/new", "Data/key.inf.tmp"), 0);
    SaveDataFile("Data\\key.inf", 1);
    EXPECT_FALSE(fs::exists("outside/new"));
    EXPECT_EQ(ReadBytes("Data/key.inf").size(), sizeof KeyMasks);

    // A stale temporary of an earlier save is replaced, not appended to.
    WriteBytes("Data/config.sav.tmp", std::vector<unsigned char>(100, 7));
    SaveDataFile("Data\\config.sav", 0);
    EXPECT_EQ(ReadBytes("Data/config.sav").size(), sizeof SettingsBlock);
    EXPECT_FALSE(Exists("Data/config.sav.tmp"));
}

namespace {

// Each sync a save makes, in order: what it synced and what the target held at that moment.
struct SyncSeen {
    ino_t synced;
    bool folder;
    std::string target;
};
std::vector<SyncSeen> Syncs;
const char* SyncTarget = "";

int RecordingSync(int fd) {
    struct stat st {};
    fstat(fd, &st);
    std::ifstream in(SyncTarget, std::ios::binary);
    Syncs.push_back({st.st_ino, S_ISDIR(st.st_mode), std::string(std::istreambuf_iterator<char>(in), {})});
    return fsync(fd);
}

}  // namespace

TEST_F(PlainSaves, ASaveSyncsTheFileBeforeTheRenameThenTheFolder) {
    MakeDir("Data");
    WriteBytes("Data/x.dat", {'o', 'l', 'd'});
    Syncs.clear();
    SyncTarget = "Data/x.dat";
    win32::SetCommitSync(RecordingSync);
    const char fresh[] = "new content";
    const PlainFilePiece piece{fresh, sizeof fresh - 1};
    const bool saved = SavePlainFile("Data\\x.dat", &piece, 1);
    win32::SetCommitSync(nullptr);
    ASSERT_TRUE(saved);
    struct stat file {}, folder {};
    ASSERT_EQ(stat("Data/x.dat", &file), 0);
    ASSERT_EQ(stat("Data", &folder), 0);
    ASSERT_EQ(Syncs.size(), 2u) << "one sync of the file and one of its folder";
    EXPECT_FALSE(Syncs[0].folder);
    EXPECT_EQ(Syncs[0].synced, file.st_ino) << "the new file synced";
    EXPECT_EQ(Syncs[0].target, "old") << "before the rename";
    EXPECT_TRUE(Syncs[1].folder);
    EXPECT_EQ(Syncs[1].synced, folder.st_ino);
    EXPECT_EQ(Syncs[1].target, "new content") << "after the rename";
}

TEST_F(PlainSaves, TheStartUpSweepTakesOnlyCutShortPictures) {
    MakeDir("Wallpaper");
    MakeDir("ScreenShot");
    MakeDir("Replay");
    const std::vector<unsigned char> bytes = {1, 2, 3};
    const char* leftovers[] = {"Wallpaper/w03_1600_1200.png.tmpAb3xY9", "ScreenShot/20261215120000.png.tmp0aZ9zQ"};
    const char* kept[] = {
        "Wallpaper/w03_1600_1200.png",        // finished pictures
        "ScreenShot/20261215120000.png",
        "Wallpaper/mine.png.tmp",             // a player's own files of like names
        "Wallpaper/mine.png.tmpABCDEFG",      // seven after "tmp"
        "Wallpaper/mine.png.tmpABC-EF",       // not mkstemp's letters
        "ScreenShot/mine.jpg.tmpABCDEF",
        "ScreenShot/.png.tmpABCDEF",          // no name before ".png"
        "Replay/x.png.tmpABCDEF",             // another folder
    };
    for (const char* f : leftovers) WriteBytes(f, bytes);
    for (const char* f : kept) WriteBytes(f, bytes);
    MakeDir("Wallpaper/folder.png.tmpABCDEF");  // no regular file
    ASSERT_EQ(symlink("w03_1600_1200.png", "Wallpaper/link.png.tmpABCDEF"), 0);

    SweepUnfinishedPictures();
    for (const char* f : leftovers) EXPECT_FALSE(Exists(f)) << f;
    for (const char* f : kept) EXPECT_EQ(ReadBytes(f), bytes) << f;
    EXPECT_TRUE(fs::is_directory("Wallpaper/folder.png.tmpABCDEF"));
    EXPECT_TRUE(fs::is_symlink("Wallpaper/link.png.tmpABCDEF"));
    EXPECT_EQ(ReadBytes("Wallpaper/w03_1600_1200.png"), bytes);

    // Without the folders nothing happens.
    fs::remove_all("Wallpaper");
    fs::remove_all("ScreenShot");
    SweepUnfinishedPictures();
    EXPECT_FALSE(Exists("Wallpaper"));
}
