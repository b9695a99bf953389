/*
 * Exercises the stage's item objects in the shared pool ItemPool: spawning from a source record,
 * pick-up by the heroine or the partner, the per-frame update, and the map collision. The fixture
 * parks both actors out of reach. PutItem writes a fresh live record into a slot, so each test
 * decides exactly which actor stands near which item. Tests that count random draws reseed the
 * generator and compare against draws taken by hand. The pick-up tests read what a pick-up leaves
 * in the partner's counter, the miracle flags, the emote slots and the message state.
 */
#include <algorithm>
#include <cstring>

#include "actor_fixture.h"
#include "frame/data_files.h"
#include "frame/resources.h"
#include "stage/items.h"
#include "stage/message_window.h"

namespace {

class ItemsTest : public ActorTest {
protected:
    // SetDataDefaults runs after the base set-up, so each test starts from default data. Messages
    // are switched on because the tip test expects a message to open on the first pick-up.
    void SetUp() override {
        ActorTest::SetUp();
        SetDataDefaults();
        SettingsBlock.MessagesOn = 1;
        Heroine.x = 1000;  // out of reach unless a test moves her
        Heroine.y = 100;
        Partner.x = 1000;
        Partner.y = 100;
    }
    // The whole record is zeroed first, so timer, angle, image and every field not set here start
    // at 0. The slot is live (state 1) with value 1500. All eight trail entries hold the start
    // position through StoreTrail; the bottom-edge case in MapEdgesHoldItIn shows the map physics
    // reading trailY.
    static ObjectRecord& PutItem(int slot, float x, float y, float vx = 0, float vy = 0) {
        ObjectRecord& item = ItemPool[slot];
        std::memset(&item, 0, sizeof item);
        item.state = 1;
        item.x = x;
        item.y = y;
        item.vx = vx;
        item.vy = vy;
        item.value = 1500;
        for (int i = 0; i < 8; ++i) {
            item.trailX[i] = StoreTrail(x);
            item.trailY[i] = StoreTrail(y);
        }
        return item;
    }
};

TEST_F(ItemsTest, SpawnTakesItsThreeDrawsInOrderAndNoneWhenFull) {
    ObjectRecord source{};
    source.x = 300;
    source.y = 200;
    // Takes the three draws by hand in the order SpawnItem is expected to use them: an angle
    // offset out of 16, a speed step out of 8, then an image out of 4. It then reseeds with 5 so
    // SpawnItem sees the same three values.
    SRand(5);
    const int32_t a = GetRand(16), s = GetRand(8), image = GetRand(4);
    SRand(5);
    MarkDrawsHere();
    SpawnItem(&source, 0, 1500);
    EXPECT_EQ(Draws(), 3);
    const ObjectRecord& item = ItemPool[0];
    EXPECT_EQ(item.state, 1);
    EXPECT_EQ(item.angle, 56 + a);
    EXPECT_EQ(item.image, image);
    EXPECT_EQ(item.value, 1500);
    EXPECT_EQ(item.x, 300.0f);
    // Mirrors the code's conversions: s * 0.02 is computed in double and rounded to float, then
    // 4.0 is added and the sum rounded again. For s = 7 that is 0.14 + 4.0, about 4.14, so the
    // speed lies between 4.0 and 4.14.
    const float speed = static_cast<float>(static_cast<float>(s * 0.02) + 4.0);
    // The velocity is the sine entry divided by 256, times the speed. The angle 56 + a lies in
    // 56..71, and the bound below asks for nearly the full speed upward.
    EXPECT_EQ(item.vy, SinTable[item.angle] / 256 * speed);
    EXPECT_LT(item.vy, -3.9f);  // launched upward

    // With every slot live, SpawnItem finds no free place and must take no draws, so a failed
    // spawn leaves the random stream unchanged.
    for (ObjectRecord& r : ItemPool) r.state = 1;
    MarkDrawsHere();
    SpawnItem(&source, 0, 1500);
    EXPECT_EQ(Draws(), 0);
}

TEST_F(ItemsTest, PickUpStrictlyWithin32PixelsHeroineFirst) {
    struct Case {
        float heroineDx, partnerDx;
        uint8_t heroineState;
        bool taken;
    } cases[] = {
        {32, 500, 0, false},   // exactly 32 px does not reach
        {31.9f, 500, 0, true}, // truncated to 31
        {500, -31, 0, true},   // the partner takes it too
        {10, 500, 7, false},   // an actor beyond state 6 takes nothing
        {10, 500, 6, true},
    };
    // Each case rebuilds the item at (400, 300) and puts both actors on its row, so only the
    // horizontal offset decides. The distance must be strictly below 32 after truncation to an
    // integer, which is why 31.9 reaches and 32 does not.
    for (const Case& c : cases) {
        PutItem(0, 400, 300);
        Heroine.x = 400 + c.heroineDx;
        Heroine.y = 300;
        Heroine.state = c.heroineState;
        Partner.x = 400 + c.partnerDx;
        Partner.y = 300;
        // The offsets are streamed so a failure names its case.
        EXPECT_EQ(TryPickUpItem(&ItemPool[0]), c.taken) << c.heroineDx << " " << c.partnerDx;
        // A taken item goes to state 0; a missed one stays at 1.
        EXPECT_EQ(ItemPool[0].state, c.taken ? 0 : 1);
    }
}

TEST_F(ItemsTest, PickUpTrainsThePartnerUpToTheCapWithMiracle15) {
    // Starting at 27000, each pick-up adds the item's value of 1500 to the partner's counter:
    // 28500 after the first, 30000 after the second. Only reaching 30000 sets miracle flag 15.
    Partner.counter = 27000;
    Heroine.x = 400;
    Heroine.y = 300;
    PutItem(0, 400, 300);
    ASSERT_TRUE(TryPickUpItem(&ItemPool[0]));
    EXPECT_EQ(Partner.counter, 28500);
    EXPECT_EQ(ProgressBlock.MiracleFlags[15], 0);
    // The first pick-up also starts emote slot 1 with kind 3.
    EXPECT_EQ(EmoteSlots[1].state, 1);
    EXPECT_EQ(EmoteSlots[1].kind, 3);
    PutItem(0, 400, 300);
    ASSERT_TRUE(TryPickUpItem(&ItemPool[0]));
    EXPECT_EQ(Partner.counter, 30000);
    EXPECT_EQ(ProgressBlock.MiracleFlags[15], 1);
}

TEST_F(ItemsTest, FirstPickUpOnStageAShowsTipZeroOnceWithNoMessageOpen) {
    Heroine.x = 400;
    Heroine.y = 300;
    struct Case {
        int32_t stage;
        uint8_t open;
        bool tip;
    } cases[] = {{1, 0, false}, {0, 1, false}, {0, 0, true}};
    // Stage 1 never shows the tip. Stage 0 with a message already open does not show it either.
    // Stage 0 with none open shows tip 0. TipShown[0] stays 0 through the first two cases, so the
    // third is still the first showing.
    for (const Case& c : cases) {
        // The news tables and stage messages are rebuilt for each case's stage before the pick-up.
        StageNumber = c.stage;
        BuildNewsTables();
        BuildStageMessages();
        MessageState.MessageOpen = c.open;
        // Kind 3 is set first, so a shown tip is seen as the change to kind 1 with id 0.
        MessageState.MessageKind = 3;
        PutItem(0, 400, 300);
        ASSERT_TRUE(TryPickUpItem(&ItemPool[0]));
        EXPECT_EQ(MessageState.MessageKind == 1 && MessageState.MessageId == 0, c.tip) << c.stage;
        EXPECT_EQ(TipShown[0], c.tip ? 1 : 0);
    }
}

// UpdateItems is expected to stop after the first item taken in a frame. Slot 0, before it, is
// aged to timer 1; slot 3 is taken. Slot 5, also within reach at 5 px, is neither aged nor moved
// until the next call takes it.
TEST_F(ItemsTest, OnePickUpAFrameLeavesTheRestOfThePoolUntouched) {
    Heroine.x = 400;
    Heroine.y = 300;
    PutItem(0, 900, 100);  // before the pick-up: moved and aged
    PutItem(3, 400, 300);
    PutItem(5, 405, 300);
    UpdateItems();
    EXPECT_EQ(ItemPool[0].timer, 1);
    EXPECT_EQ(ItemPool[3].state, 0);
    EXPECT_EQ(ItemPool[5].state, 1);
    EXPECT_EQ(ItemPool[5].timer, 0);
    EXPECT_EQ(ItemPool[5].y, 300.0f);  // not even moved
    UpdateItems();
    EXPECT_EQ(ItemPool[5].state, 0);
}

TEST_F(ItemsTest, BouncesWithItsFullSpeedAndStopsFallingFasterThanFive) {
    Row(20, 0, 39, 1);  // a floor whose top is at y 640
    ObjectRecord& item = PutItem(0, 400, 560, 0, 0);
    float fastest = 0;
    bool bounced = false;
    // Runs until the frame whose update turns the fall upward, at most 200 frames.
    for (int frame = 0; frame < 200 && !bounced; ++frame) {
        const float before = item.vy;
        UpdateItems();
        if (item.vy < 0) {
            bounced = true;
            // On the bounce frame the new velocity is the negated speed after that frame's gravity
            // of 0.1, capped at 5. A fall at 3.0 bounces at -3.1; a fall at 5.0 bounces at -5.
            EXPECT_EQ(item.vy, -std::min(Single(before + 0.1), 5.0f));
        }
        fastest = std::max(fastest, item.vy);
    }
    EXPECT_TRUE(bounced);
    // The fall itself never exceeds 5 either.
    EXPECT_LE(fastest, 5.0f);
    EXPECT_LT(item.y, 640.0f - 11);  // resting on the floor's top, not in it
}

TEST_F(ItemsTest, MapEdgesHoldItIn) {
    // 40 x 30 chips: right limit 1280 - 132, bottom 960.
    ObjectRecord& item = PutItem(0, 10, 400, 0, 0);
    // An item at x 10 is pushed right to 16.
    ItemMapPhysics(&item);
    EXPECT_EQ(item.x, 16.0f);
    // At 1136 the item is moved back to 1135.
    item.x = 1280 - 144;
    ItemMapPhysics(&item);
    EXPECT_EQ(item.x, 1280.0f - 145);
    // Near the top, an item moving up is put at y 12 and its upward speed dropped to 0.
    item.y = 5;
    item.vy = -3;
    ItemMapPhysics(&item);
    EXPECT_EQ(item.y, 12.0f);
    EXPECT_EQ(item.vy, 0.0f);
    // Below the bottom edge it stays at the edge and keeps falling.
    item.y = 990;
    item.vy = 5;
    // Below the bottom edge, the position comes from the trail rather than from y: with trailY all
    // 971, the item is put at 971 and keeps vy 5.
    for (int i = 0; i < 8; ++i) item.trailY[i] = 971;
    ItemMapPhysics(&item);
    EXPECT_EQ(item.y, 971.0f);
    EXPECT_EQ(item.vy, 5.0f);
}

TEST_F(ItemsTest, VanishesAt3600Frames) {
    ObjectRecord& item = PutItem(0, 400, 12, 0, 0);
    // Each update adds 1 to the timer. The first call reaches 3599 and the item lives; the second
    // reaches 3600 and removes it.
    item.timer = 3598;
    UpdateItems();
    EXPECT_EQ(item.state, 1);
    UpdateItems();
    EXPECT_EQ(item.state, 0);
}

}  // namespace
