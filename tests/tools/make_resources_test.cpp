// The stand-in resource builder: every file the game loads is written, at the size the
// game cuts it to, in the format it is read as, and two runs give the same bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <png.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frame/resource_table.h"
#include "platform/DxLib.h"
#include "platform/sound_decode.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

// "Resource\SE\hit.wav" under the game folder.
fs::path GamePath(const fs::path& game, const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return game / path;
}

std::string Format(const char* format, int n) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

std::string FormatName(const char* format, const char* name) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, name);
    return buffer;
}

class MakeResources : public ::testing::Test {
  protected:
    static fs::path first, second;
    static int firstStatus, secondStatus;

    static int Run(const fs::path& folder) {
        std::string command = std::string("'") + MAKE_RESOURCES_PATH + "' '" + folder.string() + "'";
        return std::system(command.c_str());
    }

    // Every test process of this file shares one pair of runs per build of the builder:
    // the first to take the lock makes them, the others read the recorded results.
    static void SetUpTestSuite() {
        fs::path tool = MAKE_RESOURCES_PATH;
        fs::path root = fs::path(ZANTHIRA_BINARY_DIR) / "tools_resources";
        fs::create_directories(root);
        std::string stamp = std::to_string(fs::last_write_time(tool).time_since_epoch().count()) + "_" +
                            std::to_string(fs::file_size(tool));
        int lock = open((root / "lock").c_str(), O_CREAT | O_RDWR, 0644);
        ASSERT_GE(lock, 0);
        flock(lock, LOCK_EX);
        fs::path dir = root / stamp;
        first = dir / "a";
        second = dir / "b";
        if (!fs::exists(dir / "done")) {
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.path().filename() != "lock") fs::remove_all(entry.path());
            fs::create_directories(first);
            fs::create_directories(second);
            int a = Run(first), b = Run(second);
            std::ofstream(dir / "done") << a << ' ' << b << '\n';
        }
        std::ifstream(dir / "done") >> firstStatus >> secondStatus;
        flock(lock, LOCK_UN);
        close(lock);
    }

    // Width and height from a PNG's header; false when the file is no PNG.
    static bool PngSize(const fs::path& path, uint32_t& width, uint32_t& height) {
        std::vector<uint8_t> b = ReadFile(path);
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (b.size() < 24 || !std::equal(signature, signature + 8, b.begin())) return false;
        if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
        width = Be32(b, 16);
        height = Be32(b, 20);
        return true;
    }

    static void ExpectPicture(const std::string& name, uint32_t w, uint32_t h) {
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(PngSize(GamePath(first, name), width, height)) << name;
        EXPECT_EQ(width, w) << name;
        EXPECT_EQ(height, h) << name;
    }
};

fs::path MakeResources::first, MakeResources::second;
int MakeResources::firstStatus = -1, MakeResources::secondStatus = -1;

TEST_F(MakeResources, BothRunsSucceedAndWriteTheSameBytes) {
    ASSERT_EQ(firstStatus, 0);
    ASSERT_EQ(secondStatus, 0);
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(first))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), first).string()] = ReadFile(entry.path());
    size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(second)) {
        if (!entry.is_regular_file()) continue;
        std::string name = fs::relative(entry.path(), second).string();
        auto it = files.find(name);
        ASSERT_NE(it, files.end()) << name << " only in the second run";
        EXPECT_TRUE(it->second == ReadFile(entry.path())) << name << " differs between runs";
        ++seen;
    }
    EXPECT_EQ(seen, files.size());
    EXPECT_GT(seen, 200u);
}

TEST_F(MakeResources, EverySheetFileHasTheTableGridSize) {
    for (int i = 0; i < SpriteSheetFileCount; ++i) {
        SpriteSheetEntry e = SpriteSheetFile(i);
        ExpectPicture(FormatName(RESOURCE_SHEET_PATH, e.name), static_cast<uint32_t>(e.columns * e.cellWidth),
                      static_cast<uint32_t>(e.rows * e.cellHeight));
    }
    // Every stage's enemy sheet, as the loader names and cuts it; stage D's cells are larger.
    for (int stage = 0; stage < StageCount; ++stage) {
        SpriteSheetEntry e = SpriteSheetForStage(StageEnemySheetSlot, stage);
        uint32_t cell = stage == StageEnemyLargeStage ? 160u : 96u;
        ExpectPicture(FormatName(RESOURCE_SHEET_PATH, e.name), 5 * cell, 4 * cell);
    }
}

TEST_F(MakeResources, OtherPicturesHaveTheirSizes) {
    ExpectPicture(GlyphSheet.path, 26 * 20, 3 * 32);
    ExpectPicture(SmallDigitSheet.path, 10 * 10, 13);
    ExpectPicture(RuleImagePaths[0], 640, 480);
    ExpectPicture(RuleImagePaths[1], 640, 480);
    for (int stage = 0; stage < BackgroundCount; ++stage) {
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(GamePath(first, Format(RESOURCE_BACKGROUND_PATH, stage)), w, h)) << stage;
        // The background scrolls by parallax, so it is at least the screen's size.
        EXPECT_GE(w, 640u);
        EXPECT_GE(h, 480u);
    }
    for (int i = 0; i < 10; ++i) {
        ExpectPicture(Format("Resource\\w%02d.dat", i), 640, 480);
        ExpectPicture(Format("Resource\\Wall\\w%02d_1600_1200.dat", i + 1), 1600, 1200);
        ExpectPicture(Format("Resource\\Wall\\w%02d_1280_960.dat", i + 1), 1280, 960);
        ExpectPicture(Format("Resource\\Wall\\w%02d_1024_768.dat", i + 1), 1024, 768);
    }
}

TEST_F(MakeResources, EffectsAreMonoPcmWaves) {
    for (int id = 0; id < SoundEffectCount; ++id) {
        std::string name = SoundEffectTable[id];
        std::vector<uint8_t> b = ReadFile(GamePath(first, FormatName(RESOURCE_SOUND_EFFECT_PATH, name.c_str())));
        ASSERT_GE(b.size(), 44u) << name;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << name;
        EXPECT_EQ(Le32(b, 4), b.size() - 8) << name;
        EXPECT_EQ(b[20] | (b[21] << 8), 1) << name;   // PCM
        EXPECT_EQ(b[34] | (b[35] << 8), 16) << name;  // 16-bit
        EXPECT_EQ(Le32(b, 40), b.size() - 44) << name;
        EXPECT_GT(b.size(), 44u + 1000u) << name << " is nearly empty";
    }
}

// The first channel of an Ogg Vorbis file, decoded; empty when it does not decode.
std::vector<float> DecodeOgg(const fs::path& path) {
    std::vector<float> samples;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return samples;
    float** pcm = nullptr;
    int section = 0;
    for (;;) {
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        samples.insert(samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return samples;
}

TEST_F(MakeResources, MusicIsOggVorbisWithDistinctIntroAndLoop) {
    auto check = [&](const std::string& name) {
        std::vector<uint8_t> b = ReadFile(GamePath(first, name));
        EXPECT_GE(b.size(), 4u) << name;
        if (b.size() >= 4) {
            EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << name;
        }
        std::vector<float> samples = DecodeOgg(GamePath(first, name));
        EXPECT_GT(samples.size(), 22050u / 2) << name << " decodes to under half a second";
        return samples;
    };
    for (int track = MusicPairFirst; track <= MusicPairLast; ++track) {
        std::string intro = Format(RESOURCE_MUSIC_INTRO_PATH, track), loop = Format(RESOURCE_MUSIC_LOOP_PATH, track);
        check(intro);
        // The loop's end runs on into its start without a click.
        std::vector<float> samples = check(loop);
        if (!samples.empty()) {
            EXPECT_LT(std::fabs(samples.back() - samples.front()), 0.1f) << loop;
        }
        EXPECT_FALSE(ReadFile(GamePath(first, intro)) == ReadFile(GamePath(first, loop))) << track;
    }
    for (int track = MusicSingleFirst; track <= MusicSingleLast; ++track)
        check(Format(RESOURCE_MUSIC_SINGLE_PATH, track));
}

// The kit's own image reader takes every sheet under the name the loader uses.
TEST_F(MakeResources, TheKitReadsEverySheet) {
    fs::path back = fs::current_path();
    fs::current_path(first);
    for (int i = 0; i < SpriteSheetFileCount; ++i) {
        SpriteSheetEntry e = SpriteSheetFile(i);
        std::string path = FormatName(RESOURCE_SHEET_PATH, e.name);
        int image = LoadSoftImage(path.c_str());
        int w = 0, h = 0;
        EXPECT_EQ(GetSoftImageSize(image, &w, &h), 0) << path;
        EXPECT_EQ(w, e.columns * e.cellWidth) << path;
        EXPECT_EQ(h, e.rows * e.cellHeight) << path;
        DeleteSoftImage(image);
    }
    fs::current_path(back);
}

// The kit's own decoder plays every effect and every piece of music.
TEST_F(MakeResources, TheKitDecodesEverySound) {
    std::vector<std::string> names;
    for (int id = 0; id < SoundEffectCount; ++id)
        names.push_back(FormatName(RESOURCE_SOUND_EFFECT_PATH, SoundEffectTable[id]));
    for (int track = MusicPairFirst; track <= MusicPairLast; ++track) {
        names.push_back(Format(RESOURCE_MUSIC_INTRO_PATH, track));
        names.push_back(Format(RESOURCE_MUSIC_LOOP_PATH, track));
    }
    for (int track = MusicSingleFirst; track <= MusicSingleLast; ++track)
        names.push_back(Format(RESOURCE_MUSIC_SINGLE_PATH, track));
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes = ReadFile(GamePath(first, name));
        std::vector<int16_t> frames;
        EXPECT_TRUE(platform::DecodeSoundFile(bytes.data(), bytes.size(), &frames)) << name;
        EXPECT_GT(frames.size(), 2u * 44100 / 50) << name << " is shorter than 20 ms";
    }
}

// A sheet as the builder wrote it, read back as RGB, with its table entry.
struct SheetPixels {
    SpriteSheetEntry entry{};
    uint32_t width = 0;
    std::vector<uint8_t> rgb;
    // Pure green is see-through; everything else is ink.
    bool Ink(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3];
        return !(p[0] == 0 && p[1] == 255 && p[2] == 0);
    }
};

SheetPixels ReadSheet(const fs::path& game, const char* name) {
    SheetPixels sheet;
    for (int i = 0; i < SpriteSheetFileCount; ++i)
        if (std::string(SpriteSheetFile(i).name) == name) sheet.entry = SpriteSheetFile(i);
    EXPECT_GT(sheet.entry.frames, 0) << name;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = GamePath(game, FormatName(RESOURCE_SHEET_PATH, name)).string();
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    image.format = PNG_FORMAT_RGB;
    sheet.width = image.width;
    sheet.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, sheet.rgb.data(), 0, nullptr)) << path;
    return sheet;
}

// The ink on the outermost pixels of a cell: anything there was cut off at the cell's edge.
int EdgeInk(const SheetPixels& sheet, int f) {
    const SpriteSheetEntry& e = sheet.entry;
    const int x0 = (f % e.columns) * e.cellWidth, y0 = (f / e.columns) * e.cellHeight;
    int touching = 0;
    for (int x = 0; x < e.cellWidth; ++x)
        touching += sheet.Ink(x0 + x, y0) + sheet.Ink(x0 + x, y0 + e.cellHeight - 1);
    for (int y = 0; y < e.cellHeight; ++y)
        touching += sheet.Ink(x0, y0 + y) + sheet.Ink(x0 + e.cellWidth - 1, y0 + y);
    return touching;
}

int CellInk(const SheetPixels& sheet, int f) {
    const SpriteSheetEntry& e = sheet.entry;
    const int x0 = (f % e.columns) * e.cellWidth, y0 = (f / e.columns) * e.cellHeight;
    int ink = 0;
    for (int y = 0; y < e.cellHeight; ++y)
        for (int x = 0; x < e.cellWidth; ++x) ink += sheet.Ink(x0 + x, y0 + y);
    return ink;
}

// Words the title, the menu screens, the results, the logo and the credits show stay inside
// their cells: the outermost pixels of every cell are see-through, so no word is clipped at its edge.
TEST_F(MakeResources, TitleAndCreditsWordsFitTheirCells) {
    const char* sheets[] = {"c_logo", "c_logo2", "tit1",   "tit2",   "tit3",   "font01", "font05",
                            "font07", "font08",  "font09", "font10", "font12", "font17", "font18",
                            "font20", "font21",  "rank2",  "xx2",    "xx3"};
    for (const char* name : sheets) {
        const SheetPixels sheet = ReadSheet(first, name);
        const SpriteSheetEntry& e = sheet.entry;
        ASSERT_GT(e.frames, 0) << name;
        for (int f = 0; f < e.frames; ++f) {
            if (std::string(name) == "font10" && (f == 4 || f == 5)) continue;  // icons, not words
            EXPECT_EQ(EdgeInk(sheet, f), 0) << name << " frame " << f;
        }
    }
}

// Every pose of the eight bosses and every cell an attack object is drawn with shows something
// and stays inside its cell: a limb, a charge or a beam cut at the cell's edge shows in play as
// a straight line through it.
TEST_F(MakeResources, BossesAndAttackObjectsFitTheirCells) {
    const char* sheets[] = {"en10", "en11", "en12", "en13", "en14", "en15", "en16", "en17",
                            "ef17", "ef39", "ef40", "ef42", "ef43", "ef44", "ef45"};
    for (const char* name : sheets) {
        const SheetPixels sheet = ReadSheet(first, name);
        ASSERT_GT(sheet.entry.frames, 0) << name;
        for (int f = 0; f < sheet.entry.frames; ++f) {
            if (std::string(name) == "ef42" && f == 2) continue;  // no attack object draws it
            EXPECT_GT(CellInk(sheet, f), 20) << name << " frame " << f << " is blank";
            EXPECT_EQ(EdgeInk(sheet, f), 0) << name << " frame " << f;
        }
    }
}

// The homing shot ("ef39") and the braking shot ("ef42" frame 0) turn with their flight, and
// angle 0 flies to the right: the flame's white core and the arrow's tip are on the right.
TEST_F(MakeResources, ShotsThatTurnWithTheirFlightPointRight) {
    const SheetPixels flame = ReadSheet(first, "ef39");
    for (int f = 0; f < flame.entry.frames; ++f) {
        const int x0 = f * flame.entry.cellWidth;
        long sum = 0, count = 0;
        for (int y = 0; y < flame.entry.cellHeight; ++y)
            for (int x = 0; x < flame.entry.cellWidth; ++x) {
                const uint8_t* p = &flame.rgb[(static_cast<size_t>(y) * flame.width + x0 + x) * 3];
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) sum += x, ++count;
            }
        ASSERT_GT(count, 0) << "ef39 frame " << f << " has no white core";
        EXPECT_GT(sum / count, flame.entry.cellWidth / 2) << "ef39 frame " << f;
    }
    // The arrow: its rightmost ink is the tip on the middle row, its leftmost the barbs.
    const SheetPixels arrow = ReadSheet(first, "ef42");
    const int w = arrow.entry.cellWidth, h = arrow.entry.cellHeight;
    int tipRow = -1, barbRow = -1;
    for (int x = w - 1; x >= 0 && tipRow < 0; --x)
        for (int y = 0; y < h; ++y)
            if (arrow.Ink(x, y)) tipRow = y;
    for (int x = 0; x < w && barbRow < 0; ++x)
        for (int y = 0; y < h; ++y)
            if (arrow.Ink(x, y)) barbRow = y;
    EXPECT_LE(std::abs(tipRow - h / 2), 2);
    EXPECT_GT(std::abs(barbRow - h / 2), 4);
}

// Where a cell's ink lands on the screen when the title draws it centred at (x, y) with a
// scale; `low` widens it downward by a bob.
struct Placed {
    std::string what;
    double left, top, right, bottom;  // right and bottom excluded
};

Placed PlaceInk(const SheetPixels& sheet, int frame, double x, double y, double scale, double low = 0) {
    const SpriteSheetEntry& e = sheet.entry;
    const int x0 = (frame % e.columns) * e.cellWidth, y0 = (frame / e.columns) * e.cellHeight;
    int l = e.cellWidth, t = e.cellHeight, r = -1, b = -1;
    for (int cy = 0; cy < e.cellHeight; ++cy)
        for (int cx = 0; cx < e.cellWidth; ++cx)
            if (sheet.Ink(x0 + cx, y0 + cy)) {
                l = std::min(l, cx), r = std::max(r, cx), t = std::min(t, cy), b = std::max(b, cy);
            }
    const std::string what = std::string(e.name) + "[" + std::to_string(frame) + "]";
    if (r < 0) return Placed{what, 0, 0, 0, 0};
    return Placed{what, x + (l - e.cellWidth / 2.0) * scale, y + (t - e.cellHeight / 2.0) * scale,
                  x + (r + 1 - e.cellWidth / 2.0) * scale, y + (b + 1 - e.cellHeight / 2.0) * scale + low};
}

// Closer than 2 pixels: fewer than two clear pixels between the two outlines.
bool TooClose(const Placed& a, const Placed& b) {
    const double gap = 2;
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

std::string Show(const Placed& p) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at x %.1f..%.1f, y %.1f..%.1f", p.what.c_str(), p.left, p.right, p.top,
                  p.bottom);
    return text;
}

// The frame of the stage picture drawn at (320, 160): the 3-pixel bands along the edges of
// its ink (the words inside the picture stand over the picture, not over its frame).
std::vector<Placed> PictureFrame(const SheetPixels& pictures, int stage) {
    const Placed p = PlaceInk(pictures, stage, 320, 160, 1.0);
    const double band = 3;
    return {Placed{p.what + " top edge", p.left, p.top, p.right, p.top + band},
            Placed{p.what + " bottom edge", p.left, p.bottom - band, p.right, p.bottom},
            Placed{p.what + " left edge", p.left, p.top, p.left + band, p.bottom},
            Placed{p.what + " right edge", p.right - band, p.top, p.right, p.bottom}};
}

// Drawn where the title draws them, every caption and sub-caption keeps 2 pixels from its
// neighbours: the menu with each item lit (its caption bobs up to 6 pixels down, the others
// dimmed at three quarters), the heading and sub-caption of the stage choice and the menu
// screens (clear of the logo; the translucent panel's edge may be crossed), and the stage
// choice's words, labels and option labels, clear of one another and of the picture's frame.
TEST_F(MakeResources, TitleCaptionsClearTheirNeighbours) {
    const SheetPixels captions = ReadSheet(first, "font07"), subs = ReadSheet(first, "font17"),
                      words = ReadSheet(first, "font12"), names = ReadSheet(first, "font09"),
                      places = ReadSheet(first, "font18"), labels = ReadSheet(first, "font10"),
                      options = ReadSheet(first, "font20"), pictures = ReadSheet(first, "tef02"),
                      logo = ReadSheet(first, "tit1"), logoLine = ReadSheet(first, "tit2");
    std::vector<std::pair<Placed, Placed>> pairs;
    for (int k = 0; k < 6; ++k) {
        const double y = 195 + 45 * k;
        const Placed lit = PlaceInk(captions, k, 112, y, 1.0, 6), sub = PlaceInk(subs, k, 112, y + 20, 1.0);
        pairs.push_back({lit, sub});
        if (k < 5) {
            const Placed next = PlaceInk(captions, k + 1, 112, y + 45, 0.75);
            pairs.push_back({sub, next});
            pairs.push_back({lit, next});
            pairs.push_back({PlaceInk(captions, k, 112, y, 0.75), next});
        }
        if (k > 0) pairs.push_back({lit, PlaceInk(captions, k - 1, 112, y - 45, 0.75)});
    }
    const Placed logoAbove = PlaceInk(logo, 0, 214, 60, 1.0), lineAbove = PlaceInk(logoLine, 0, 214, 115, 1.0);
    const Placed choose = PlaceInk(words, 11, 320, 95, 1.0);
    for (int h = 0; h < 4; ++h) {
        const Placed heading = PlaceInk(captions, h, 320, 40, 1.0), sub = PlaceInk(subs, h, 320, 65, 1.0);
        for (const Placed& p : {heading, sub}) {
            pairs.push_back({p, logoAbove});
            pairs.push_back({p, lineAbove});
        }
        pairs.push_back({heading, sub});
    }
    const Placed enter = PlaceInk(subs, 0, 320, 65, 1.0);
    pairs.push_back({enter, choose});
    // The stage choice, with each stage's picture, name and place, and the slide at its widest.
    for (int s = 0; s < 8; ++s) {
        const std::vector<Placed> frame = PictureFrame(pictures, s);
        // The big letter in the picture's corner.
        const Placed letter{"the stage picture's letter", 170 + 8, 76 + 8, 170 + 78, 76 + 78};
        std::vector<Placed> stageWords = {enter, choose};
        for (int d : {-13, 0, 13}) {
            const Placed name = PlaceInk(names, s, 320 + d, 150, 1.0);
            const Placed place = PlaceInk(places, s, 320, 180 + std::abs(d) / 4, 1.0);
            pairs.push_back({choose, name});
            pairs.push_back({name, place});
            stageWords.push_back(name);
            stageWords.push_back(place);
            for (int row = 0; row < 4; ++row) {
                static const int labelFrame[4] = {1, 2, 0, 3}, labelY[4] = {240, 270, 300, 350};
                const Placed label = PlaceInk(labels, labelFrame[row], 280 + d, labelY[row], 1.0);
                stageWords.push_back(label);
                if (row == 0)
                    for (int value = 6; value <= 8; ++value) stageWords.push_back(PlaceInk(labels, value, 330 + d, 240, 1.0));
            }
        }
        const Placed optionA = PlaceInk(options, 6, 290, 200, 0.5), optionB = PlaceInk(options, 7, 370, 200, 0.5);
        pairs.push_back({optionA, optionB});
        for (const Placed& p : {optionA, optionB}) {
            for (int d : {-13, 0, 13}) pairs.push_back({p, PlaceInk(places, s, 320, 180 + std::abs(d) / 4, 1.0)});
            stageWords.push_back(p);
        }
        pairs.push_back({choose, letter});
        for (const Placed& w : stageWords)
            for (const Placed& edge : frame) pairs.push_back({w, edge});
    }
    for (const auto& [a, b] : pairs) EXPECT_FALSE(TooClose(a, b)) << Show(a) << "\n  comes within 2 pixels of " << Show(b);
}

}  // namespace
