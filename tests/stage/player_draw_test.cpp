// The heroine's side of the picture from the call record: shots culled inclusively around the
// view, the order selector's icons and refusal sign, and the prompts only while she is free.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "platform/headless.h"
#include "stage/heroine.h"
#include "stage/heroine_actions.h"
#include "stage/partner.h"
#include "stage/player_draw.h"
#include "stage/player_objects.h"
#include "frame/sheet_slots.h"
#include "stage/stage_globals.h"

namespace {

class PlayerDrawTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        shotGraph = SolidGraph(8, 8, 255, 0, 0);
        SheetHandles[SheetDl][0] = shotGraph;
        for (int f = 0; f < 4; ++f) SheetHandles[SheetEf27][f] = iconGraph[f] = SolidGraph(6, 6, 0, 40 * f, 255);
        SheetHandles[SheetEf36][0] = refusalGraph = SolidGraph(6, 6, 0, 255, 0);
        CameraX = 0;
        CameraY = 0;
        headless::RecordKitCalls(true);
    }
    void TearDown() override { headless::RecordKitCalls(false); }
    static int CallsWith(int handle) {
        int n = 0;
        for (const auto& c : headless::KitCalls()) n += c.handle == handle;
        return n;
    }
    int shotGraph = -1, refusalGraph = -1;
    int iconGraph[4] = {};
};

TEST_F(PlayerDrawTest, ShotsAreCulledInclusivelyAroundTheView) {
    const struct {
        float x, y;
        bool drawn;
    } cases[] = {{722, 240, true}, {722.5f, 240, false}, {-178, 240, true}, {-178.5f, 240, false},
                 {300, 520, true},  {300, 520.5f, false}, {300, -40, true}};
    for (const auto& c : cases) {
        ClearPlayerSidePool();
        ObjectRecord& s = PlayerSidePool[4];
        s.state = 1;
        s.kind = KindHeroineShot;
        s.x = c.x;
        s.y = c.y;
        headless::ClearKitCalls();
        DrawPlayerSideObjects(0);
        EXPECT_EQ(CallsWith(shotGraph), c.drawn ? 2 : 0) << c.x << ", " << c.y;
    }
    // Lingering or other kinds draw nothing.
    PlayerSidePool[4].state = 2;
    headless::ClearKitCalls();
    DrawPlayerSideObjects(0);
    EXPECT_EQ(CallsWith(shotGraph), 0);
}

TEST_F(PlayerDrawTest, OrderSelectorShowsTheChoiceItsNeighboursAndTheRefusal) {
    Heroine.state = HeroineActing;
    Heroine.kind = ActionChoosingOrder;
    Heroine.x = 300;
    Heroine.y = 300;
    Partner.group = 5;
    Partner.freeze = 0;
    headless::ClearKitCalls();
    DrawOrderSelector(0);
    EXPECT_EQ(CallsWith(iconGraph[3]), 1);  // order 5, chosen
    EXPECT_EQ(CallsWith(iconGraph[2]), 1);  // 4 before it
    EXPECT_EQ(CallsWith(iconGraph[0]), 1);  // 2 after it, wrapping
    EXPECT_EQ(CallsWith(refusalGraph), 1);  // no spirit alive for a gathering
    Partner.group = 2;
    headless::ClearKitCalls();
    DrawOrderSelector(0);
    EXPECT_EQ(CallsWith(refusalGraph), 0);
    Partner.freeze = 10;
    headless::ClearKitCalls();
    DrawOrderSelector(0);
    EXPECT_EQ(CallsWith(refusalGraph), 1);  // the cooldown still runs
}

}  // namespace
