// make_resources <game folder>: writes <game folder>/Resource/ with every picture, sound and
// tune the game loads, under the names the game loads them by. The same bytes on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "paint.h"
#include "text_render.h"

namespace {

// Set once in main before any worker starts and only read afterwards, so all threads see the same
// folder.
std::string GameFolder;

// "Resource\SE\hit.wav" -> "<game>/Resource/SE/hit.wav"
std::string PathOf(const char* gamePath) {
    // Backslashes in the game's names become slashes; other characters are copied as they are.
    std::string path = GameFolder + "/";
    for (const char* c = gamePath; *c; ++c) path += (*c == '\\') ? '/' : *c;
    return path;
}

std::string Format(const char* format, int a, int b = 0, int c = 0) {
    char buffer[128];
    // Arguments the format does not use are ignored; results over 127 characters are cut short.
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

std::string FormatName(const char* format, const char* name) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, name);
    return buffer;
}

struct Job {
    std::string path;  // the game's own name for the file
    std::function<bool(const std::string&)> write;
};

// Only lists work: each job captures its inputs by value and paints or renders only when write is
// called, on whichever worker takes it.
std::vector<Job> ListJobs() {
    std::vector<Job> jobs;
    auto picture = [&](std::string path, std::function<Canvas()> paint) {
        jobs.push_back(Job{path, [paint](const std::string& out) { return WritePng(out, paint()); }});
    };

    for (int i = 0; i < SpriteSheetFileCount; ++i) {
        SpriteSheetEntry entry = SpriteSheetFile(i);
        picture(FormatName(RESOURCE_SHEET_PATH, entry.name), [entry] { return PaintSheet(entry); });
    }
    for (int stage = 0; stage < BackgroundCount; ++stage)
        picture(Format(RESOURCE_BACKGROUND_PATH, stage), [stage] { return PaintBackground(stage); });
    for (int i = 0; i < RuleImageCount; ++i) picture(RuleImagePaths[i], [i] { return PaintRuleImage(i); });
    picture(GlyphSheet.path, [] { return PaintGlyphSheet(); });
    picture(SmallDigitSheet.path, [] { return PaintSmallDigits(); });

    // Illustrations: the view images count from 00, the wallpaper sources from 01.
    static const int WallSizes[3][2] = {{1600, 1200}, {1280, 960}, {1024, 768}};
    for (int i = 0; i < IllustrationCount; ++i) {
        picture(Format("Resource\\w%02d.dat", i), [i] { return PaintIllustration(i, 640, 480); });
        for (const auto& size : WallSizes) {
            int w = size[0], h = size[1];
            // Each illustration gets three wallpaper sizes; index 0 gives w01_1600_1200.dat,
            // w01_1280_960.dat and w01_1024_768.dat.
            picture(Format("Resource\\Wall\\w%02d_%d_%d.dat", i + 1, w, h),
                    [i, w, h] { return PaintIllustration(i, w, h); });
        }
    }

    auto tune = [&](std::string path, int track, MusicPart part) {
        // A fixed serial per track and part keeps the Ogg bytes the same from run to run.
        int serial = 0x5A4E0000 + track * 4 + static_cast<int>(part);
        jobs.push_back(Job{path, [track, part, serial](const std::string& out) {
                               return WriteOgg(out, MakeMusic(track, part), serial);
                           }});
    };
    for (int track = MusicPairFirst; track <= MusicPairLast; ++track) {
        tune(Format(RESOURCE_MUSIC_INTRO_PATH, track), track, MusicIntro);
        tune(Format(RESOURCE_MUSIC_LOOP_PATH, track), track, MusicLoop);
    }
    for (int track = MusicSingleFirst; track <= MusicSingleLast; ++track)
        tune(Format(RESOURCE_MUSIC_SINGLE_PATH, track), track, MusicWhole);

    for (int id = 0; id < SoundEffectCount; ++id) {
        jobs.push_back(Job{FormatName(RESOURCE_SOUND_EFFECT_PATH, SoundEffectTable[id]),
                           [id](const std::string& out) { return WriteWav(out, MakeSoundEffect(id)); }});
    }
    return jobs;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, a folder that cannot be created with 1, and any failed
    // file with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resources <game folder>\n");
        return 2;
    }
    GameFolder = argv[1];
    std::error_code error;
    // create_directories reports no error when a folder already exists, so reruns into the same
    // game folder go ahead.
    for (const char* folder : {"Resource", "Resource/BGM", "Resource/SE", "Resource/Wall"}) {
        std::filesystem::create_directories(GameFolder + "/" + folder, error);
        if (error) {
            std::fprintf(stderr, "make_resources: cannot create %s/%s\n", GameFolder.c_str(), folder);
            return 1;
        }
    }
    // Opened before any worker starts and closed only after all have joined.
    OpenTextFont();

    std::vector<Job> jobs = ListJobs();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        // next++ hands each index to exactly one thread; a thread stops once it draws an index
        // past the end.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string out = PathOf(jobs[i].path.c_str());
            // A failure is reported and counted but does not stop the other jobs.
            if (!jobs[i].write(out)) {
                std::fprintf(stderr, "make_resources: cannot write %s\n", out.c_str());
                ++failures;
            }
        }
    };
    // hardware_concurrency may return 0, so the count is kept between 1 and 8.
    unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();

    CloseTextFont();
    // Any failed job makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
