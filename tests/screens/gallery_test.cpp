// The gallery: its grid moves, the purchase with its save and three wallpapers (sizes,
// depth, stored zlib blocks, the source's pixels), the bought notice, the view's flash in
// and out, and the export's failures (no folder, a source missing or not an image).
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "records_fixture.h"

namespace {

namespace fs = std::filesystem;

uint32_t BigEndian(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The pixels of a PNG or of a stand-in source (also a PNG) as RGBA.
std::vector<uint8_t> RgbaOf(const std::string& path, uint32_t* w, uint32_t* h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    *w = image.width;
    *h = image.height;
    return rgba;
}

class Gallery : public RecordsTest {
public:
    // Illustration i's question answered Yes, up to the purchase's own frame.
    void AskToBuy(int i) {
        OpenPage(RecordsGallery, i);
        Press(PadAttack);
        Press(PadLeft);
        ASSERT_EQ(RecordsDialog, DialogYes);
    }
    static int TempFiles(const std::string& dir) {
        int n = 0;
        if (!fs::exists(dir)) return 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().find(".tmp") != std::string::npos;
        return n;
    }
};

TEST_F(Gallery, GridMoves) {
    struct Case {
        int from;
        uint32_t bits;
        int to;
    } cases[] = {{4, PadRight, 0}, {5, PadLeft, 9}, {3, PadDown, 8}, {8, PadUp, 3}, {9, PadRight, 5}, {0, PadLeft, 4}};
    for (const Case& c : cases) {
        OpenPage(RecordsGallery, c.from);
        RecordedPass(c.bits);
        EXPECT_EQ(RecordsPageCursor, c.to) << c.from;
        EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuSelect}) << c.from;
        Passes(1);
    }
    RecordedPass(PadJump);
    EXPECT_EQ(RecordsCursor, RecordsItemGallery);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuCancel});
}

TEST_F(Gallery, PurchaseSavesAndWritesThreeWallpapers) {
    MakeDir("Wallpaper");
    ProgressBlock.MiraclePoints = 1;
    AskToBuy(9);
    RecordedPass(PadAttack);
    EXPECT_EQ(ProgressBlock.IllustrationUnlocked[9], 1);
    EXPECT_EQ(ProgressBlock.MiraclePoints, 0);
    EXPECT_EQ(RecordsDialog, DialogBought);
    EXPECT_EQ(EffectsPlayed(), (std::vector<int>{MenuEnter, MenuPurchase}));
    EXPECT_TRUE(SavedThisPass());

    const struct {
        const char* name;
        uint32_t w, h;
    } sizes[] = {{"w10_1600_1200", 1600, 1200}, {"w10_1280_960", 1280, 960}, {"w10_1024_768", 1024, 768}};
    for (const auto& size : sizes) {
        const std::string path = std::string("Wallpaper/") + size.name + ".png";
        const std::vector<unsigned char> png = ReadBytes(path);
        ASSERT_GT(png.size(), 33u) << path;
        EXPECT_EQ(BigEndian(png, 16), size.w) << path;
        EXPECT_EQ(BigEndian(png, 20), size.h) << path;
        EXPECT_EQ(png[24], 8) << path;  // bits per channel
        // The IDAT chunks: a zlib stream of stored blocks, never smaller than the rows.
        std::vector<unsigned char> zlib;
        for (size_t at = 8; at + 8 <= png.size();) {
            const uint32_t length = BigEndian(png, at);
            if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
                zlib.insert(zlib.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
            at += 12 + length;
        }
        ASSERT_GT(zlib.size(), 3u);
        EXPECT_EQ(zlib[0], 0x78) << path;
        EXPECT_EQ(zlib[1], 0x01) << path;
        EXPECT_EQ(zlib[2] & 0x06, 0) << path;  // the first block's type: stored
        EXPECT_GE(zlib.size(), size.h * (1 + 3 * size.w)) << path;

        uint32_t w = 0, h = 0, sw = 0, sh = 0;
        const std::vector<uint8_t> written = RgbaOf(path, &w, &h);
        const std::vector<uint8_t> source =
            RgbaOf((StandInResources() / "Resource" / "Wall" / (std::string(size.name) + ".dat")).string(), &sw, &sh);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(w, sw);
        EXPECT_EQ(h, sh);
        EXPECT_TRUE(written == source) << path << ": pixels differ from the source";
    }
    EXPECT_EQ(TempFiles("Wallpaper"), 0);

    // The notice shows; confirm then opens the view.
    RecordedPass(0);
    const headless::KitCall* notice = FindDraw(SheetFont21, 0);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->x, 320);
    EXPECT_EQ(notice->y, 240);
    RecordedPass(PadAttack);
    EXPECT_EQ(IllustrationFadeTimer, 30);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuEnter});
    Passes(40);
    EXPECT_EQ(RecordsDialog, DialogView);
    EXPECT_EQ(Opened("Resource\\w09.dat"), true);
    // Wallpapers are written at the purchase only.
    EXPECT_EQ(FileCount(), 4);
}

TEST_F(Gallery, NoticeCancelReturnsToTheGrid) {
    ProgressBlock.MiraclePoints = 1;
    AskToBuy(2);
    Press(PadAttack);
    ASSERT_EQ(RecordsDialog, DialogBought);
    RecordedPass(PadJump);
    EXPECT_EQ(RecordsDialog, DialogNone);
    EXPECT_EQ(IllustrationFadeTimer, 0);
    EXPECT_EQ(RecordsCursor, RecordsGallery);
    // The bought thumbnail and its caption show at once.
    RecordedPass(0);
    EXPECT_NE(FindDraw(SheetWList, 12), nullptr);
    EXPECT_EQ(FindDraw(SheetWList, 2), nullptr);
    EXPECT_EQ(TextAt(57, 390), GalleryCaption(2));
}

// The flash: white rises over the page, is full at 16 and 15 (the image loads at 15),
// then falls away from the view; input waits for all of it.
TEST_F(Gallery, ViewFlashesInAndOut) {
    ProgressBlock.IllustrationUnlocked[4] = 7;  // a foreign data.sav: any non-zero byte is bought
    OpenPage(RecordsGallery, 4);
    RecordedPass(PadAttack);
    EXPECT_EQ(IllustrationFadeTimer, 30);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuEnter});
    ForgetOpened();
    for (int t = 29; t >= 0; --t) {
        // Buttons pressed mid-flash do nothing.
        const uint32_t bits = (t % 3 == 0) ? PadAttack : (t % 3 == 1 ? PadJump : PadRight);
        RecordedPass(t % 2 == 0 ? bits : 0);
        ASSERT_EQ(IllustrationFadeTimer, t);
        EXPECT_TRUE(EffectsPlayed().empty()) << t;
        EXPECT_EQ(RecordsPageCursor, 4);
        if (t > 15) {
            EXPECT_EQ(IllustrationGraph, -1) << t;
        }
        if (t == 15) {
            EXPECT_TRUE(Opened("Resource\\w04.dat"));
        }
        if (t == 16 || t == 15) {
            const uint32_t* screen = headless::FrontScreen();
            int white = 0;
            for (int p = 0; p < 640 * 480; ++p) white += (screen[p] & 0xFFFFFF) == 0xFFFFFF;
            EXPECT_EQ(white, 640 * 480) << t;
        }
    }
    EXPECT_EQ(RecordsDialog, DialogView);
    ASSERT_NE(IllustrationGraph, -1);
    // At 0 the illustration stands alone: it is the frame's last draw, nothing over it.
    const std::vector<headless::KitCall>& calls = headless::KitCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().op, headless::CallDrawGraph);
    EXPECT_EQ(calls.back().handle, IllustrationGraph);
    EXPECT_EQ(calls.back().blendMode, DX_BLENDMODE_NOBLEND);

    // Confirm closes with the enter sound, cancel with the cancel sound.
    Passes(1);
    for (uint32_t bits : {PadAttack, PadJump}) {
        if (bits == PadJump) {
            Press(PadAttack);
            Passes(32);
            ASSERT_EQ(RecordsDialog, DialogView);
        }
        RecordedPass(bits);
        EXPECT_EQ(IllustrationFadeTimer, 30);
        EXPECT_EQ(EffectsPlayed(), std::vector<int>{bits == PadAttack ? MenuEnter : MenuCancel});
        Passes(14);
        EXPECT_NE(IllustrationGraph, -1);
        Passes(1);
        EXPECT_EQ(IllustrationGraph, -1);  // released at 15
        Passes(15);
        EXPECT_EQ(RecordsDialog, DialogNone);
        EXPECT_EQ(IllustrationFadeTimer, 0);
    }
    EXPECT_EQ(RecordsCursor, RecordsGallery);
}

// Confirm and cancel on the frame a flash starts: the flash runs, the page stays.
TEST_F(Gallery, CancelWithTheOpeningConfirmKeepsThePage) {
    ProgressBlock.IllustrationUnlocked[0] = 1;
    OpenPage(RecordsGallery, 0);
    RecordedPass(PadAttack | PadJump);
    EXPECT_EQ(RecordsCursor, RecordsGallery);
    EXPECT_EQ(IllustrationFadeTimer, 30);
    EXPECT_EQ(EffectsPlayed(), std::vector<int>{MenuEnter});
    Passes(31);
    EXPECT_EQ(RecordsDialog, DialogView);
}

TEST_F(Gallery, PurchaseWithoutWallpaperFolderIsSavedAndWritesNothingElse) {
    ProgressBlock.MiraclePoints = 2;
    AskToBuy(0);
    PassWith(PadAttack);
    EXPECT_EQ(ProgressBlock.IllustrationUnlocked[0], 1);
    EXPECT_TRUE(SavedThisPass());
    Passes(1);
    EXPECT_FALSE(Exists("Wallpaper"));
    EXPECT_EQ(FileCount(), 1);
}

// Yes with no point left (or fewer, from a foreign data.sav): nothing is bought, played,
// saved or written, and the question stays open.
TEST_F(Gallery, YesWithoutAPointBuysNothing) {
    MakeDir("Wallpaper");
    for (const int32_t points : {0, -1}) {
        SCOPED_TRACE(points);
        ProgressBlock.MiraclePoints = points;
        AskToBuy(3);
        RecordedPass(PadAttack);
        EXPECT_EQ(ProgressBlock.IllustrationUnlocked[3], 0);
        EXPECT_EQ(ProgressBlock.MiraclePoints, points);
        EXPECT_EQ(RecordsDialog, DialogYes);
        EXPECT_EQ(EffectsPlayed(), std::vector<int>{});
        Passes(1);
        EXPECT_EQ(FileCount(), 0);
    }
}

// A missing view image: the flashes still run and the view shows the page beneath.
TEST_F(Gallery, MissingViewImage) {
    fs::remove("Resource");
    MakeDir("Resource");
    ProgressBlock.IllustrationUnlocked[1] = 1;
    OpenPage(RecordsGallery, 1);
    Press(PadAttack);
    Passes(30);
    EXPECT_EQ(RecordsDialog, DialogView);
    EXPECT_EQ(IllustrationGraph, -1);
    Press(PadJump);
    Passes(30);
    EXPECT_EQ(RecordsDialog, DialogNone);
}

// Sources missing or not pictures, a target folder that is a file: each file is skipped
// and no temporary file stays.
TEST_F(Gallery, ExportSkipsWhatCannotBeRead) {
    fs::remove("Resource");
    MakeDir("Resource/Wall");
    MakeDir("Wallpaper");
    WriteBytes("Resource/Wall/w03_1600_1200.dat", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    fs::copy_file(StandInResources() / "Resource" / "Wall" / "w03_1280_960.dat", "Resource/Wall/w03_1280_960.dat");
    ExportWallpapers(2);
    EXPECT_FALSE(Exists("Wallpaper/w03_1600_1200.png"));
    EXPECT_TRUE(Exists("Wallpaper/w03_1280_960.png"));
    EXPECT_FALSE(Exists("Wallpaper/w03_1024_768.png"));
    EXPECT_EQ(TempFiles("Wallpaper"), 0);

    fs::remove_all("Wallpaper");
    WriteBytes("Wallpaper", {'x'});
    ExportWallpapers(2);
    EXPECT_EQ(TempFiles("."), 0);
    EXPECT_EQ(ReadBytes("Wallpaper").size(), 1u);
}

}  // namespace
