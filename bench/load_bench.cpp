// Loading a scene's resources from the stand-in archive on the headless kit:
// LoadGameResources for the title and each stage (one worker and every core), beside its parts (the same files
// read through the archive layer alone, its pictures decoded without making graphs)
// and a plain read of the same archive bytes.
// The stand-ins are built and packed into a scratch folder by the build's own tools.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_table.h"
#include "archive/file_layer.h"
#include "frame/data_files.h"
#include "frame/frame_loop.h"
#include "frame/frame_state.h"
#include "frame/resources.h"
#include "game/game_wiring.h"
#include "platform/DxLib.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/workers.h"
#include "screens/records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLoads = 1 + StageCount;  // the title, then stages 0..7

std::string Scratch;
bool Ready = false;

// The archive files one load opens, by their paths as the game names them.
std::vector<std::string> Opened[kLoads];
std::vector<std::string>* Recording = nullptr;

StreamFunctionTable LayerFunctions;
StreamHandle RecordingOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    if (Recording && path) Recording->push_back(path);
    return LayerFunctions.Open(path, cacheFlag, unused, asyncFlag);
}

// Byte ranges of the archive that a load's files occupy: what a plain reader would read.
struct Range {
    uint64_t offset;
    uint32_t size;
};
std::vector<Range> Ranges[kLoads];

void SelectLoad(int load) {
    SceneId = load == 0 ? SceneTitle : SceneStage;
    StageNumber = load == 0 ? 0 : load - 1;
}

bool Prepare() {
    char pattern[] = "/tmp/zanthira_load_bench_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    Scratch = pattern;
    const std::string bin = ZANTHIRA_BINARY_DIR;
    const std::string build = bin + "/tools/make_resources/make_resources " + Scratch + "/loose >/dev/null";
    const std::string pack =
        bin + "/tools/vxapack/vxapack " + Scratch + "/loose/Resource " + Scratch + "/game/Resource.vxa >/dev/null";
    fs::create_directories(Scratch + "/game");
    if (std::system(build.c_str()) != 0 || std::system(pack.c_str()) != 0) return false;
    fs::current_path(Scratch + "/game");

    SetPlatformBackend(PLATFORM_BACKEND_HEADLESS);
    headless::Reset();
    InstallArchiveLayer();
    if (DxLib_Init() != 0) return false;
    SetDXArchiveKeyString(ZANTHIRA_ARCHIVE_KEY);
    SetDXArchiveExtension("vxa");

    // One recorded load of each scene names the files; the archive then tells where they lie.
    LayerFunctions = StreamFunctions;
    StreamFunctions.Open = RecordingOpen;
    for (int load = 0; load < kLoads; ++load) {
        SelectLoad(load);
        Recording = &Opened[load];
        LoadGameResources(1);
    }
    Recording = nullptr;
    StreamFunctions = LayerFunctions;
    for (int load = 0; load < kLoads; ++load) {
        for (const std::string& path : Opened[load]) {
            int index = -1;
            static char inner[kFullPathSize];
            if (ResolveArchivePath(path.c_str(), &index, nullptr, inner) != 0) continue;
            ArchiveTable.slots[index]->referenceCount--;  // the lookup's own reference
            Archive* archive = &ArchiveTable.slots[index]->archive;
            ArchiveFileEntry entry;
            if (FindArchiveFileEntry(archive, inner, &entry) != 0) continue;
            const bool packed = ArchiveEntryIsCompressed(archive, entry);
            Ranges[load].push_back({uint64_t{archive->header.dataStart} + entry.dataOffset,
                                    packed ? entry.compressedSize : entry.size});
        }
    }
    return true;
}

bool EnsureReady(benchmark::State& state) {
    static const bool prepared = Prepare();
    Ready = prepared;
    if (!Ready) state.SkipWithError("could not build and pack the stand-in resources");
    return Ready;
}

const char* LoadName(int load) {
    static const char* const names[kLoads] = {"title", "stage0", "stage1", "stage2", "stage3",
                                              "stage4", "stage5", "stage6", "stage7"};
    return names[load];
}

// The whole load as the game runs it, on one worker or on every core the process may use
// (workers:0), timed by the wall clock: the main thread's own time would hide the workers.
void BM_LoadGameResources(benchmark::State& state) {
    if (!EnsureReady(state)) return;
    const int load = static_cast<int>(state.range(0));
    state.SetLabel(LoadName(load));
    SelectLoad(load);
    platform::SetWorkerCount(static_cast<int>(state.range(1)));
    for (auto _ : state) LoadGameResources(1);
    state.counters["workers"] = platform::WorkerCount();
    platform::SetWorkerCount(0);
}

// The same files read whole through the archive layer: lookup, descrambling and block decoding.
void BM_ArchiveLayerRead(benchmark::State& state) {
    if (!EnsureReady(state)) return;
    const int load = static_cast<int>(state.range(0));
    state.SetLabel(LoadName(load));
    std::vector<uint8_t> buffer(64 * 1024);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : Opened[load]) {
            const StreamHandle handle = StreamOpen(path.c_str(), 0, 1, 0);
            if (!handle) continue;
            size_t got;
            while ((got = StreamRead(buffer.data(), 1, buffer.size(), handle)) > 0) bytes += static_cast<int64_t>(got);
            StreamClose(handle);
        }
    }
    state.SetBytesProcessed(bytes);
}

// The same load's pictures decoded into images and nothing more: no graphs, no sounds.
void BM_DecodeImages(benchmark::State& state) {
    if (!EnsureReady(state)) return;
    const int load = static_cast<int>(state.range(0));
    state.SetLabel(LoadName(load));
    for (auto _ : state) {
        for (const std::string& path : Opened[load]) {
            if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dat") != 0) continue;
            BaseImage image;
            platform::LoadImageFile(path.c_str(), &image);
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
}

// The archive bytes those files occupy, read with plain system calls and nothing else.
void BM_PlainRead(benchmark::State& state) {
    if (!EnsureReady(state)) return;
    const int load = static_cast<int>(state.range(0));
    state.SetLabel(LoadName(load));
    std::vector<uint8_t> buffer;
    int64_t bytes = 0;
    for (auto _ : state) {
        const int fd = open("Resource.vxa", O_RDONLY);
        if (fd < 0) {
            state.SkipWithError("Resource.vxa will not open");
            return;
        }
        for (const Range& range : Ranges[load]) {
            buffer.resize(range.size);
            const ssize_t got = pread(fd, buffer.data(), range.size, static_cast<off_t>(range.offset));
            if (got > 0) bytes += got;
        }
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(bytes);
}

// The gallery's purchase frame: the records screen's pass that buys illustration 9, saves
// the progress and writes its three wallpapers (three archive loads, three PNGs at zlib
// level 0, about 12 MB). The game accepts one long frame here; it should stay well under a second.
void BM_GalleryPurchaseFrame(benchmark::State& state) {
    if (!EnsureReady(state)) return;
    static const bool installed = [] {
        InstallGame();
        SetDataDefaults();  // the default button masks: Z confirms
        return true;
    }();
    (void)installed;
    headless::UseVirtualClock(1000);  // the loop's pacing waits on this clock, not the real one
    fs::create_directories("Wallpaper");
    fs::create_directories("Data");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all("Wallpaper");
        fs::create_directories("Wallpaper");
        ProgressBlock.IllustrationUnlocked[9] = 0;
        ProgressBlock.MiraclePoints = 1;
        ClearRecordsState();
        RecordsCursor = RecordsGallery;
        RecordsPageCursor = 9;
        RecordsDialog = DialogYes;
        SceneId = SceneRecords;
        headless::SetJoypadBits(0);
        RunFramePass();
        headless::SetJoypadBits(KeyMasks.Mask[KeyAttack]);
        state.ResumeTiming();
        RunFramePass();
    }
    headless::SetJoypadBits(0);
    if (!fs::exists("Wallpaper/w10_1024_768.png") || ProgressBlock.IllustrationUnlocked[9] != 1)
        state.SkipWithError("the purchase frame wrote no wallpaper");
}

BENCHMARK(BM_LoadGameResources)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kLoads - 1, 1), {1, 0}})
    ->ArgNames({"", "workers"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLayerRead)->DenseRange(0, kLoads - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeImages)->DenseRange(0, kLoads - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->DenseRange(0, kLoads - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryPurchaseFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Ready) DxLib_End();
    headless::Reset();
    if (!Scratch.empty()) {
        std::error_code ec;
        fs::current_path("/", ec);
        fs::remove_all(Scratch, ec);
    }
    return 0;
}
