// Scene loads that decode on the worker pool give what loading one file after another
// through the stream gives: the same handles, the same pixels and the same log lines,
// for any number of workers, with good files and with missing and damaged ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_log.h"
#include "archive/file_layer.h"
#include "archive/raw_image.h"
#include "archive_support.h"
#include "frame/frame_state.h"
#include "frame/resources.h"
#include "platform/DxLib.h"
#include "platform/draw_internal.h"
#include "platform/headless.h"
#include "platform/workers.h"

namespace {

// Everything a graph holds that drawing reads.
uint64_t Digest(int graph) {
    const platform::GraphRecord* g = platform::GraphTable.Get(graph);
    if (!g) return 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int v : {g->width, g->height, static_cast<int>(g->opaque), g->solidX1, g->solidY1, g->solidX2, g->solidY2})
        mix(static_cast<uint64_t>(v));
    for (uint32_t p : g->pixels) mix(p);
    mix(g->opaquePixels.size());
    for (uint32_t p : g->opaquePixels) mix(p);
    return h;
}

struct Loaded {
    std::vector<int> handles;
    std::vector<uint64_t> pictures;
    std::string log;
};

// The title and stages 0 .. stages - 1 loaded in turn from an empty graph table and log.
// workers 0: one by one through the stream, as loads ran before the pool (the raw
// reader registered without its memory form); otherwise decoded on that many workers.
Loaded LoadScenes(int workers, int stages) {
    platform::GraphTable = {};
    ClearResourceHandles();
    if (FILE* log = std::fopen("Log.txt", "wb")) std::fclose(log);
    if (workers == 0) {
        SetRawImageReader(ReadRawImage);
    } else {
        SetRawImageReader(ReadRawImage, ReadRawImageFromMemory);
        platform::SetWorkerCount(workers);
    }
    Loaded out;
    for (int stage = -1; stage < stages; ++stage) {
        SceneId = stage < 0 ? SceneTitle : SceneStage;
        StageNumber = stage < 0 ? 0 : stage;
        LoadGameResources(1);
        auto note = [&out](int graph) {
            out.handles.push_back(graph);
            out.pictures.push_back(Digest(graph));
        };
        for (auto& sheet : SheetHandles)
            for (int handle : sheet) note(handle);
        note(BackgroundGraph);
        note(BlendHandles[0]);
        note(BlendHandles[1]);
    }
    out.log = LogText();
    SetRawImageReader(ReadRawImage, ReadRawImageFromMemory);
    platform::SetWorkerCount(0);
    return out;
}

class LoadWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!StandInToolsBuilt()) GTEST_SKIP() << "the resource builder or the packer is not built";
        scratch_ = std::make_unique<ScratchFolder>();
        ASSERT_TRUE(PackStandInResources(*scratch_, "packed"));
        SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
        headless::Reset();
        InstallArchiveLayer();
        ASSERT_EQ(DxLib_Init(), 0);
        SetDXArchiveKeyString(ZANTHIRA_ARCHIVE_KEY);
        SetDXArchiveExtension("vxa");
    }
    void TearDown() override {
        if (!scratch_) return;
        DxLib_End();
        headless::Reset();
        scratch_.reset();
    }

    // Every worker count against the one-by-one load.
    void ExpectSameForEveryWorkerCount(int stages, Loaded* reference) {
        *reference = LoadScenes(0, stages);
        for (int workers : {1, 2, 3, 8}) {
            SCOPED_TRACE(workers);
            const Loaded pooled = LoadScenes(workers, stages);
            EXPECT_EQ(pooled.handles, reference->handles);
            EXPECT_TRUE(pooled.pictures == reference->pictures);
            EXPECT_EQ(pooled.log, reference->log);
        }
    }

    std::unique_ptr<ScratchFolder> scratch_;
};

TEST_F(LoadWorkers, EverySceneLoadsAlikeOnAnyNumberOfWorkers) {
    std::filesystem::current_path(scratch_->path + "/packed");
    Loaded reference;
    ExpectSameForEveryWorkerCount(kStagesLoaded, &reference);
    int loaded = 0;
    for (uint64_t picture : reference.pictures) loaded += picture != 0;
    EXPECT_GT(loaded, 100 * (kStagesLoaded + 1));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A missing sheet, a cut picture, a raw picture, a picture too small for its cells and a
// damaged rule image, in an archive: each gives what it gave before, log lines included.
TEST_F(LoadWorkers, MissingAndDamagedFilesGiveWhatTheyGaveBefore) {
    namespace fs = std::filesystem;
    const std::string resource = scratch_->path + "/loose/Resource/";
    fs::remove(resource + "atom.dat");
    std::vector<uint8_t> cut = ReadBytes(resource + "win1.dat");
    cut.resize(cut.size() / 2);
    WriteBytes(resource + "win1.dat", cut);
    std::vector<uint8_t> raw = {'B', 'G', 'R', 'A'};
    Put32(raw, 0x08080808);
    Put32(raw, 160);
    Put32(raw, 480);
    for (uint32_t i = 0; i < 160 * 480; ++i) Put32(raw, 0xFF000000u | (i * 2654435761u >> 8));
    WriteBytes(resource + "win2.dat", raw);
    fs::copy_file(resource + "csl.dat", resource + "font01.dat", fs::copy_options::overwrite_existing);
    std::vector<uint8_t> rule = ReadBytes(resource + "bld00.dat");
    for (size_t i = 40; i < rule.size(); i += 7) rule[i] ^= 0x5A;
    WriteBytes(resource + "bld00.dat", rule);
    MakeFolders(scratch_->path + "/broken");
    const std::string pack = std::string(ZANTHIRA_BINARY_DIR) + "/tools/vxapack/vxapack " + resource + " " +
                             scratch_->path + "/broken/Resource.vxa >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    fs::current_path(scratch_->path + "/broken");

    Loaded reference;
    ExpectSameForEveryWorkerCount(1, &reference);
    // What the files gave, seen in the last load (stage 0).
    EXPECT_EQ(SheetHandles[0][0], -1);
    EXPECT_EQ(SheetHandles[1][0], -1);
    int w = 0, h = 0;
    ASSERT_EQ(GetGraphSize(SheetHandles[2][0], &w, &h), 0);
    EXPECT_EQ(w * 1000 + h, 160480);
    for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(SheetHandles[9][cell], -1) << cell;
    EXPECT_EQ(BlendHandles[0], -1);
    EXPECT_NE(BlendHandles[1], -1);
    EXPECT_NE(reference.log.find(ArchiveLogText(LogNotInArchive)), std::string::npos);
}

}  // namespace
