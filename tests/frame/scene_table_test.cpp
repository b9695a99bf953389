// The scene table the top layer fills: a registered handler runs once per pass while
// its scene is current, and the frame keeps its own quit scene whatever is registered.
#include "frame_fixture.h"

namespace {

int TitleCalls;
int OtherCalls;
void CountTitle() { ++TitleCalls; }
void CountOther() { ++OtherCalls; }

class SceneTable : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        TitleCalls = OtherCalls = 0;
    }
    void TearDown() override {
        for (int id = 0; id <= SceneMapEditor; ++id) RegisterSceneHandler(id, nullptr);
        FrameTest::TearDown();
    }
};

}  // namespace

TEST_F(SceneTable, RegisteredHandlerRunsOnlyForItsScene) {
    RegisterSceneHandler(SceneTitle, CountTitle);
    SceneId = SceneTitle;
    Pass();
    Pass();
    EXPECT_EQ(TitleCalls, 2);
    SceneId = SceneStage;
    Pass();
    EXPECT_EQ(TitleCalls, 2);
    // Registering again replaces; null removes.
    RegisterSceneHandler(SceneTitle, CountOther);
    SceneId = SceneTitle;
    Pass();
    EXPECT_EQ(TitleCalls, 2);
    EXPECT_EQ(OtherCalls, 1);
    RegisterSceneHandler(SceneTitle, nullptr);
    Pass();
    EXPECT_EQ(OtherCalls, 1);
}

TEST_F(SceneTable, QuitSceneAndIdsOutsideTheTableCannotBeTaken) {
    for (int id : {int(SceneQuit), -1, SceneMapEditor + 1, 1000}) RegisterSceneHandler(id, CountOther);
    for (int id : {-1, SceneMapEditor + 1, 1000}) {
        SceneId = id;
        Pass();
    }
    EXPECT_EQ(OtherCalls, 0);
    // The quit scene still ends the loop on its own.
    SceneId = SceneQuit;
    SceneFrame = 0;
    while (QuitFlag == 0 && RunFramePass()) {
    }
    EXPECT_EQ(OtherCalls, 0);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(SceneFrame, 121);
}
