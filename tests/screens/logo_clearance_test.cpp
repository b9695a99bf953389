// The title's logo under the menu screens that draw over the title's backdrop (the replay
// list, the high scores, the settings, the key configuration): each painted once as drawn and
// once with the logo's three lines left out, on a frame of the second line's flash. Inside
// every item the screen draws over the panel (heading, labels, rows, the high scores' stage,
// grade and header), the logo may light no pixel by more than 24 levels of luminance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/input_replay.h"
#include "glyph_row.h"
#include "screen_fixture.h"
#include "screens/list_screens.h"
#include "frame/sheet_slots.h"

namespace {

constexpr int LogoSlots[3] = {SheetTit1, SheetTit2, SheetTit3};

struct Box {
    std::string what;
    int x0, y0, x1, y1;  // x1 and y1 excluded
};

double Luminance(uint32_t p) {
    return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
}

class LogoClearance : public ScreenTest {
public:
    enum Screen { ReplayRows, ClearedHighScores, SettingsRows, KeyRows };
    static constexpr uint8_t kName[3] = {26, 27, 28};

    static void Open(Screen screen) {
        LoadGlyphSheets();
        ClearListScreenState();
        SceneFrame = 600;
        switch (screen) {
            case ReplayRows:
                for (int k = 0; k < 10; ++k) WriteReplay(k + 1, kName, 123456 * (k + 1), k % 8);
                ScanReplayList();
                SceneId = SceneReplayList;
                TitleMenuItem = TitleReplays;
                break;
            case ClearedHighScores:
                ScoreTable[0].cleared = 1;
                ScoreTable[0].topGrade[0] = 12;
                SceneId = SceneHighScores;
                TitleMenuItem = TitleHighScores;
                break;
            case SettingsRows:
                SceneId = SceneConfig;
                TitleMenuItem = TitleSettings;
                break;
            case KeyRows:
                SceneId = SceneKeyConfig;
                TitleMenuItem = TitleSettings;
                break;
        }
    }

    // Passes up to and including the next one that flashes the logo's second line.
    int PassesToFlash() {
        for (int n = 1; n <= 200; ++n) {
            RecordNextPass();
            RunFramePass();
            if (CountDraws(SheetTit2, 0) == 2) return n;
        }
        return -1;
    }

    // The boxes of every picture and box drawn after the panel, from the record.
    static std::vector<Box> ItemBoxes() {
        const auto& calls = headless::KitCalls();
        size_t from = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].op == headless::CallDrawBox && calls[i].x == 0 && calls[i].x2 == 640 && calls[i].y == 65)
                from = i + 1;
        std::vector<Box> boxes;
        for (size_t i = from; i < calls.size(); ++i) {
            const headless::KitCall& c = calls[i];
            char what[64];
            std::snprintf(what, sizeof what, "call %zu (op %d) at (%d, %d)", i, static_cast<int>(c.op), c.x, c.y);
            if (c.op == headless::CallDrawBox) {
                if (c.x2 - c.x < 640) boxes.push_back({what, c.x, c.y, c.x2, c.y2});
                continue;
            }
            if (c.op != headless::CallDrawGraph && c.op != headless::CallDrawGraphF && c.op != headless::CallDrawRotaGraph)
                continue;
            int w = 0, h = 0;
            if (GetGraphSize(c.handle, &w, &h) != 0) continue;
            if (c.op == headless::CallDrawRotaGraph) {
                const double hw = w * c.scale / 2, hh = h * c.scale / 2;
                boxes.push_back({what, static_cast<int>(std::floor(c.x - hw)), static_cast<int>(std::floor(c.y - hh)),
                                 static_cast<int>(std::ceil(c.x + hw)), static_cast<int>(std::ceil(c.y + hh))});
            } else {
                boxes.push_back({what, c.x, c.y, c.x + w, c.y + h});
            }
        }
        return boxes;
    }
};

TEST_F(LogoClearance, NoLogoPixelLightsAnItemOfTheMenuScreens) {
    const struct {
        Screen screen;
        const char* name;
    } screens[] = {{ReplayRows, "replay list"},
                   {ClearedHighScores, "high scores"},
                   {SettingsRows, "settings"},
                   {KeyRows, "key configuration"}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        // As drawn, on the flash frame.
        TearDown();
        SetUp();
        Open(s.screen);
        const int passes = PassesToFlash();
        ASSERT_GT(passes, 0);
        const std::vector<uint32_t> drawn(headless::FrontScreen(), headless::FrontScreen() + 640 * 480);
        const std::vector<Box> boxes = ItemBoxes();
        ASSERT_GT(boxes.size(), 10u);
        // The same passes without the logo.
        TearDown();
        SetUp();
        for (int slot : LogoSlots) SheetHandles[slot][0] = -1;
        Open(s.screen);
        Passes(passes);
        const uint32_t* bare = headless::FrontScreen();
        for (const Box& b : boxes) {
            double worst = 0;
            int wx = -1, wy = -1;
            for (int y = std::max(0, b.y0); y < std::min(480, b.y1); ++y)
                for (int x = std::max(0, b.x0); x < std::min(640, b.x1); ++x) {
                    const double raise = Luminance(drawn[y * 640 + x]) - Luminance(bare[y * 640 + x]);
                    if (raise > worst) worst = raise, wx = x, wy = y;
                }
            EXPECT_LE(worst, 24.0) << b.what << ": the logo lights (" << wx << ", " << wy << ") by " << worst;
        }
    }
}

}  // namespace
