/*
 * Tests what DrawSites and DrawItems pass to the drawing kit for each site state and item timer.
 * Each layer image is a small solid graph placed in its sheet slot, so a call can be told apart by
 * its handle. Record wraps one draw call in the kit's call record, and Of keeps only the rotated
 * draws of one handle; their position, scale, angle and blend are then compared.
 */
#include <cstring>
#include <vector>

#include "draw_fixture.h"
#include "frame/data_files.h"
#include "stage/items.h"
#include "frame/sheet_slots.h"
#include "stage/sites.h"

namespace {

// The sites' and items' layers through the kit's call record: which cell, where, how.
class SiteDrawTest : public DrawTest {
protected:
    int ring = -1, glyph = -1, piece[3] = {-1, -1, -1}, ruin = -1, item[5] = {-1, -1, -1, -1, -1};

    void SetUp() override {
        DrawTest::SetUp();
        ring = SolidGraph(8, 8, 200, 0, 0);
        SheetHandles[SheetEf11][0] = ring;
        for (int i = 0; i < 3; ++i) piece[i] = SheetHandles[SheetKy][i] = SolidGraph(4, 4, 0, 50 + 50 * i, 0);
        ruin = SheetHandles[SheetKy2][0] = SolidGraph(4, 4, 0, 0, 90);
        for (int i = 0; i < 5; ++i) item[i] = SheetHandles[SheetIt][i] = SolidGraph(4, 4, 9, 9, 10 + i);
        glyph = SolidGraph(4, 4, 1, 1, 1);
        // All ten digits share one glyph, so a digit draw is counted whatever level it shows.
        for (int d = 0; d < 10; ++d) GlyphHandles[d] = glyph;
        SettingsBlock.Bilinear = 0;
        // She is placed far from the site at (300, 200), so the alert site's second ring stays off
        // unless a case moves her close.
        Heroine.x = 5000;
        Heroine.y = 5000;
    }
    static SiteRecord& PutSite(uint8_t state, int32_t timer, float x = 300, float y = 200) {
        SiteRecord& s = SiteTable[0];
        std::memset(&s, 0, sizeof s);
        s.state = state;
        s.timer = timer;
        s.x = x;
        s.y = y;
        return s;
    }
    // Recording is on only around the one draw call, so the list holds that call's kit calls
    // alone.
    static std::vector<headless::KitCall> Record(void (*draw)(int32_t), int32_t sh = 0) {
        headless::RecordKitCalls(true);
        draw(sh);
        std::vector<headless::KitCall> calls = headless::KitCalls();
        headless::RecordKitCalls(false);
        return calls;
    }
    static std::vector<headless::KitCall> Of(const std::vector<headless::KitCall>& calls, int handle) {
        std::vector<headless::KitCall> out;
        for (const headless::KitCall& c : calls)
            if (c.op == headless::CallDrawRotaGraph && c.handle == handle) out.push_back(c);
        return out;
    }
};

TEST_F(SiteDrawTest, IdleSiteArrivesGrowingAndShowsItsLevelDigit) {
    struct Case {
        int16_t level;
        int32_t timer;
        int rings;
        double scale;
        int add;
    } cases[] = {{0, 4, 1, 1.4, 96}, {1500, 15, 1, 2.5, 8}, {2000, 16, 0, 0, 0}};
    for (const Case& c : cases) {
        SiteRecord& s = PutSite(SiteIdle, c.timer);
        s.level = c.level;
        const auto calls = Record(DrawSites, 3);
        const auto rings = Of(calls, ring);
        ASSERT_EQ(static_cast<int>(rings.size()), c.rings) << c.timer;
        if (c.rings == 1) {
            EXPECT_NEAR(rings[0].scale, c.scale, 1e-6);
            EXPECT_EQ(rings[0].blendMode, DX_BLENDMODE_ADD);
            EXPECT_EQ(rings[0].blendParam, c.add);
            // 203 is the site's y of 200 plus the offset of 3 passed to DrawSites.
            EXPECT_EQ(rings[0].y, 203);
        }
        const auto digits = Of(calls, glyph);
        ASSERT_EQ(digits.size(), 1u);  // one digit: level / 1000 + 1
        EXPECT_EQ(digits[0].blendMode, DX_BLENDMODE_ALPHA);
        EXPECT_EQ(digits[0].blendParam, 96);
        EXPECT_EQ(digits[0].y, 200 - 96 + 3);
    }
}

TEST_F(SiteDrawTest, AlertRingGrowsOnlyNearHerOnBlinkFrames) {
    struct Case {
        float dx;
        int32_t sceneFrame;
        size_t rings;
    } cases[] = {{41, 200, 2}, {42, 200, 2}, {43, 200, 1}, {10, 202, 1}, {10, 204, 2}};
    for (const Case& c : cases) {
        PutSite(SiteAlert, 30);
        Heroine.x = 300 + c.dx;
        Heroine.y = 200;
        SceneFrame = c.sceneFrame;
        const auto rings = Of(Record(DrawSites), ring);
        ASSERT_EQ(rings.size(), c.rings) << c.dx << " " << c.sceneFrame;
        EXPECT_EQ(rings[0].scale, 1.0);
        if (c.rings == 2) {
            EXPECT_NEAR(rings[1].scale, 1.2, 1e-9);
        }
    }
}

TEST_F(SiteDrawTest, SiteBeingTakenShowsNoDigit) {
    PutSite(SiteBeingTaken, 40);
    SceneFrame = 200;  // blink bit 0: both rings
    const auto calls = Record(DrawSites);
    EXPECT_EQ(Of(calls, ring).size(), 2u);
    EXPECT_TRUE(Of(calls, glyph).empty());
}

TEST_F(SiteDrawTest, TakenPiecesLandAt56And64And72) {
    // Piece i is frame 2 - i; it rests at y - 15, unturned, from 56 + 8i on.
    for (int i = 0; i < 3; ++i) {
        const int32_t landing = 56 + 8 * i;
        PutSite(SiteTaken, landing - 1);
        auto falling = Of(Record(DrawSites), piece[2 - i]);
        ASSERT_EQ(falling.size(), 1u);
        const int32_t lift = 36 + 4 * i;
        // The height is the lift less lift times (23/24) cubed in integer math, the frame before
        // landing. For piece 0, lift 36 gives 36 * 12167 / 13824 = 31, so y = 185 - 36 + 31 = 180.
        EXPECT_EQ(falling[0].y, 200 - 15 - lift + lift * 23 * 23 * 23 / 13824) << i;
        EXPECT_NE(falling[0].angle, 0.0);
        EXPECT_EQ(falling[0].blendMode, DX_BLENDMODE_NOBLEND);

        PutSite(SiteTaken, landing);
        auto landed = Of(Record(DrawSites), piece[2 - i]);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].y, 185) << i;
        EXPECT_EQ(landed[0].angle, 0.0);
    }
    // Fading in above the site at first.
    PutSite(SiteTaken, 16);
    const auto fading = Of(Record(DrawSites), piece[2]);
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_EQ(fading[0].blendMode, DX_BLENDMODE_ALPHA);
    // 16 * 255 / 32 truncates to 127, and the piece still sits its full lift of 36 above its
    // resting y of 185.
    EXPECT_EQ(fading[0].blendParam, 16 * 255 / 32);
    EXPECT_EQ(fading[0].y, 200 - 15 - 36);
}

TEST_F(SiteDrawTest, GoneAndAntiPurifiedSites) {
    PutSite(SiteGone, 500);
    auto calls = Record(DrawSites);
    std::vector<int> order;
    for (const headless::KitCall& c : calls)
        if (c.op == headless::CallDrawRotaGraph) order.push_back(c.handle);
    // A gone site draws only its three pieces, top frame first, with no ring or digit.
    EXPECT_EQ(order, (std::vector<int>{piece[2], piece[1], piece[0]}));
    PutSite(SiteAntiPurified, 500);
    const auto ruins = Of(Record(DrawSites), ruin);
    ASSERT_EQ(ruins.size(), 1u);
    EXPECT_EQ(ruins[0].y, 192);
    PutSite(SiteFree, 0);
    EXPECT_TRUE(Record(DrawSites).empty());
}

TEST_F(SiteDrawTest, ItemsBlinkBeforeTheyExpire) {
    struct Case {
        int32_t timer, sceneFrame;
        size_t draws;
    } cases[] = {
        {3000, 200, 2},  // blink bit 0: the sprite and its glow
        {3000, 202, 1},
        {3121, 202, 0},  // (3121 / 2) mod 2 = 0: hidden
        {3123, 202, 1},
        {3120, 202, 1},  // not yet blinking
    };
    for (const Case& c : cases) {
        ObjectRecord& it = ItemPool[2];
        std::memset(&it, 0, sizeof it);
        it.state = 1;
        it.image = 3;
        it.x = 100;
        it.y = 50;
        it.timer = c.timer;
        SceneFrame = c.sceneFrame;
        // Image 3 selects the fourth item cell, and the y of 52 is 50 plus the offset of 2. Past
        // timer 3120 the item shows only when (timer / 2) mod 2 is 1. The added glow appears only
        // when (SceneFrame / 2) mod 2 is 0.
        const auto draws = Of(Record(DrawItems, 2), item[3]);
        ASSERT_EQ(draws.size(), c.draws) << c.timer << " " << c.sceneFrame;
        if (c.draws > 0) {
            EXPECT_EQ(draws[0].blendMode, DX_BLENDMODE_NOBLEND);
            EXPECT_EQ(draws[0].y, 52);
        }
        if (c.draws == 2) {
            EXPECT_EQ(draws[1].blendMode, DX_BLENDMODE_ADD);
            EXPECT_EQ(draws[1].blendParam, 128);
        }
    }
}

}  // namespace
