// The stand-in game folder with the harness's headless session open for the whole test.
#pragma once

#include "game_folder_fixture.h"
#include "stage_session.h"

class StandInSessionTest : public StandInFolderTest {
protected:
    void SetUp() override {
        StandInFolderTest::SetUp();
        ASSERT_TRUE(OpenStageSession(false));
    }
    void TearDown() override {
        CloseStageSession();
        StandInFolderTest::TearDown();
    }
};
