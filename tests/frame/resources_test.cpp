// LoadGameResources: which files a scene and stage load, cut how, and what a missing
// file leaves behind.
#include <cstdint>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

void Put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A 24-bit BMP of one flat colour.
std::vector<unsigned char> Bmp(int w, int h) {
    const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<unsigned char> b{'B', 'M'};
    Put32(b, 54 + row * h);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, row * h);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    b.resize(54 + row * h, 0x40);
    return b;
}

// A short 16-bit mono WAVE.
std::vector<unsigned char> Wav() {
    std::vector<unsigned char> b{'R', 'I', 'F', 'F'};
    const uint32_t samples = 441;
    Put32(b, 36 + samples * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<unsigned char>(c));
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, 44100);
    Put32(b, 88200);
    Put16(b, 2);
    Put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<unsigned char>(c));
    Put32(b, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) Put16(b, (i % 20) < 10 ? 8000 : 0xE0C0);
    return b;
}

}  // namespace

using Resources = FrameTest;

TEST_F(Resources, StageDLoadsItsLargeEnemySheetAndItsMusic) {
    MakeDir("Resource/BGM");
    MakeDir("Resource/SE");
    WriteBytes("Resource/en13.dat", Bmp(5 * 160, 4 * 160));
    WriteBytes("Resource/en10.dat", Bmp(5 * 96, 4 * 96));
    WriteBytes("Resource/csl.dat", Bmp(48, 24));
    WriteBytes("Resource/bg03.dat", Bmp(64, 48));
    WriteBytes("Resource/BGM/04a.bgm", Wav());
    WriteBytes("Resource/BGM/04b.bgm", Wav());
    for (int id = 0; id < SoundEffectCount; ++id)
        if (id != SeHit) WriteBytes(std::string("Resource/SE/") + SoundEffectTable[id] + ".wav", Wav());

    SceneId = SceneStage;
    StageNumber = 3;
    LoadGameResources(1);
    int w = 0, h = 0;
    ASSERT_EQ(GetGraphSize(SheetHandles[StageEnemySheetSlot][19], &w, &h), 0);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 160);
    ASSERT_EQ(GetGraphSize(SheetHandles[37][1], &w, &h), 0);
    EXPECT_EQ(w, 24);
    ASSERT_EQ(GetGraphSize(BackgroundGraph, &w, &h), 0);
    EXPECT_EQ(w, 64);
    EXPECT_NE(BgmHandle, -1);  // the pair of track 04
    EXPECT_EQ(SoundEffectHandles[SeHit], -1);
    EXPECT_NE(SoundEffectHandles[SeSelect], -1);
    EXPECT_NE(SoundEffectHandles[SeEshot3], -1);
    EXPECT_EQ(PlaySoundMem(SoundEffectHandles[SeHit], DX_PLAYTYPE_BACK), -1);  // plays nothing
    EXPECT_EQ(GetGraphSize(SheetHandles[0][0], &w, &h), -1);  // "atom" is missing

    // Back on the title: music pair 00 (missing here), the stage's sheets and background kept.
    const int oldSheet = SheetHandles[StageEnemySheetSlot][0];
    SceneId = SceneTitle;
    LoadGameResources(1);
    EXPECT_EQ(BgmHandle, -1);
    EXPECT_EQ(GetGraphSize(oldSheet, &w, &h), -1);  // the old set is released
    ASSERT_EQ(GetGraphSize(SheetHandles[StageEnemySheetSlot][0], &w, &h), 0);
    EXPECT_EQ(w, 160);
    EXPECT_NE(BackgroundGraph, -1);
    // Another stage cuts its own enemy sheet at 96.
    SceneId = SceneStage;
    StageNumber = 0;
    LoadGameResources(1);
    ASSERT_EQ(GetGraphSize(SheetHandles[StageEnemySheetSlot][0], &w, &h), 0);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(BackgroundGraph, -1);
}
