// A headless kit with the stage cleared and no sheets loaded, for drawing tests: solid
// graphs to stand in for sheet cells and glyphs, and the shown frame's pixels.
#pragma once

#include <cstring>

#include "frame/frame_fixture.h"
#include "frame/resources.h"
#include "stage/message_window.h"
#include "stage_fixture.h"

class DrawTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        BuildTrigTables();
        SeedRandom(7);
        ClearStage();
        for (auto& row : SheetHandles)
            for (int& h : row) h = -1;
        for (int& h : GlyphHandles) h = -1;
        for (int& h : SmallDigitHandles) h = -1;
        BackgroundGraph = -1;
        ColourBlack = GetColor(0, 0, 0);
        ColourRed = GetColor(255, 0, 0);
        ColourGreen = GetColor(0, 255, 0);
        ColourYellow = GetColor(255, 255, 0);
        ColourCyan = GetColor(0, 255, 255);
        SceneId = 4;
        SceneFrame = 200;  // past the fade-in and the HUD's slide
        SetDrawMode(DX_DRAWMODE_NEAREST);
        SetDrawBright(255, 255, 255);
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
    }
    // A w x h graph of one colour, cut from the back screen (which is cleared after).
    static int SolidGraph(int w, int h, int r, int g, int b) {
        ClearDrawScreen();
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        DrawBox(0, 0, w, h, GetColor(r, g, b), 1);
        const int graph = MakeGraph(w, h);
        GetDrawScreenGraph(0, 0, w, h, graph);
        ClearDrawScreen();
        return graph;
    }
    // Shows the back screen; Pixel then reads the shown frame as 0xRRGGBB.
    static void Show() {
        SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 255);
        ScreenFlip();
    }
    static uint32_t Pixel(int x, int y) { return headless::FrontScreen()[y * 640 + x] & 0xffffff; }
};
