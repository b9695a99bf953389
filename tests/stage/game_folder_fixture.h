// A game folder as ./test prepares it, in the test's own temporary directory: the stand-in
// archive linked in and the stand-in maps copied (a test may change its copies).
#pragma once

#include <filesystem>

#include "frame/temp_dir.h"

class StandInFolderTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* d : {"Data", "Replay", "MapData"}) MakeDir(d);
        fs::create_symlink(fs::path(ZANTHIRA_BINARY_DIR) / "stand_ins" / "Resource.vxa", "Resource.vxa");
        for (const auto& e : fs::directory_iterator(fs::path(ZANTHIRA_BINARY_DIR) / "stand_in_maps" / "MapData"))
            fs::copy_file(e.path(), fs::path("MapData") / e.path().filename());
    }
};
