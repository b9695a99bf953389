// The stand-in resources packed by the packer into Resource.vxa, with no loose folder
// beside it, load through the kit for the title and every stage exactly as the loose
// files do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_log.h"
#include "archive/archive_table.h"
#include "archive/file_layer.h"
#include "archive_support.h"
#include "frame/frame_state.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/headless.h"

namespace {

// What a load produced: each handle's size, or -1 where nothing loaded.
std::vector<int> LoadAndDescribe(int scene, int stage) {
    // LoadGameResources takes the scene and stage from the globals SceneId and StageNumber, so
    // both are set before the call.
    SceneId = scene;
    StageNumber = stage;
    LoadGameResources(1);
    std::vector<int> out;
    auto describe = [&out](int graph) {
        int width = -1, height = -1;
        // Width and height are packed into one number, so 640 by 480 gives 6400480. A failed
        // GetGraphSize records -1, the same value as a handle that never loaded.
        out.push_back(GetGraphSize(graph, &width, &height) == 0 ? width * 10000 + height : -1);
    };
    for (auto& sheet : SheetHandles) {
        for (int handle : sheet) describe(handle);
    }
    describe(BackgroundGraph);
    describe(BlendHandles[0]);
    describe(BlendHandles[1]);
    // The music handle and the sound effect handles are recorded only as loaded (positive) or not,
    // never by their values.
    out.push_back(BgmHandle > 0 ? 1 : -1);
    for (int handle : SoundEffectHandles) out.push_back(handle > 0 ? 1 : -1);
    return out;
}

TEST(GameResources, EveryStageLoadsFromTheArchiveAsFromTheLooseFolder) {
    if (!StandInToolsBuilt()) GTEST_SKIP() << "the resource builder or the packer is not built";
    ScratchFolder scratch;
    ASSERT_TRUE(PackStandInResources(scratch, "packed"));

    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
    headless::Reset();
    InstallArchiveLayer();
    ASSERT_EQ(DxLib_Init(), 0);
    SetDXArchiveKeyString(ZANTHIRA_ARCHIVE_KEY);
    SetDXArchiveExtension("vxa");

    std::vector<std::vector<int>> loose, packed;
    std::filesystem::current_path(scratch.path + "/loose");
    // Stage -1 stands for the title scene, loaded with stage 0. The values after it load stages 0
    // to kStagesLoaded - 1.
    for (int stage = -1; stage < kStagesLoaded; stage++) loose.push_back(LoadAndDescribe(stage < 0 ? SceneTitle : SceneStage, stage < 0 ? 0 : stage));
    // With no archive beside the loose folder, the loose loads open no archive.
    EXPECT_EQ(ArchiveTable.used, 0);

    std::filesystem::current_path(scratch.path + "/packed");
    for (int stage = -1; stage < kStagesLoaded; stage++) packed.push_back(LoadAndDescribe(stage < 0 ? SceneTitle : SceneStage, stage < 0 ? 0 : stage));
    // The packed loads open exactly one archive, and no path misses inside it.
    EXPECT_EQ(ArchiveTable.used, 1);
    EXPECT_EQ(LogText().find(ArchiveLogText(LogNotInArchive)), std::string::npos);

    for (size_t n = 0; n < loose.size(); n++) {
        int loaded = 0;
        for (int value : loose[n]) loaded += value != -1;
        // Requiring more than 100 loaded items per load stops two empty loads from passing the
        // equality check.
        EXPECT_GT(loaded, 100) << "load " << n;
        EXPECT_EQ(packed[n], loose[n]) << "load " << n;
    }
    DxLib_End();
    headless::Reset();
}

}  // namespace
