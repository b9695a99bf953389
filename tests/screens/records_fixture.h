// The records screen headless: the screens' fixture with the news tables built, the
// message window closed, the message font made and scene 20 current; helpers that read
// texts and numbers from the call record and the files the game opened.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "messages/message_tables.h"
#include "platform/gbk.h"
#include "platform/platform_wiring.h"
#include "screen_fixture.h"
#include "screens/records.h"
#include "frame/sheet_slots.h"
#include "stage/message_window.h"

inline std::vector<std::string>* OpenedPaths = nullptr;
inline StreamFunctionTable PlainStreams;
inline StreamHandle RecordingOpen(const char* path, int cacheFlag, int unused, int asyncFlag) {
    if (OpenedPaths && path) OpenedPaths->push_back(path);
    return PlainStreams.Open(path, cacheFlag, unused, asyncFlag);
}

class RecordsTest : public ScreenTest {
public:
    using TempDirTest::Exists;
    using TempDirTest::MakeDir;
    void SetUp() override {
        ScreenTest::SetUp();
        BuildNewsTables();
        std::memset(&MessageState, 0, sizeof MessageState);
        MessageFrames = 0;
        MessageWindowOpening = 0;
        MessageWindowClosing = 0;
        ClearRecordsState();
        MessageFont = CreateFontToHandle(nullptr, 14, 6, DX_FONTTYPE_ANTIALIASING_EDGE, -1, -1, 0);
        SetFontSize(12);
        LoadDivGraph(GlyphSheet.path, GlyphSheet.frames, GlyphSheet.columns, GlyphSheet.rows, GlyphSheet.cellWidth,
                     GlyphSheet.cellHeight, GlyphHandles);
        SceneId = SceneRecords;
        SceneFrame = 1000;  // a multiple of 4: repeats line up with the hold
        PlainStreams = StreamFunctions;
        StreamFunctions.Open = RecordingOpen;
        OpenedPaths = &opened_;
    }
    void TearDown() override {
        OpenedPaths = nullptr;
        StreamFunctions = PlainStreams;
        ScreenTest::TearDown();
    }

    // One pass with these bits, recorded (the record holds that pass only).
    void RecordedPass(uint32_t bits) {
        RecordNextPass();
        PassWith(bits);
    }
    // The page, entered as the menu's confirm leaves it.
    void OpenPage(int page, int entry = 0) {
        RecordsCursor = page;
        RecordsPageCursor = entry;
        RecordsDialog = DialogNone;
    }

    // Effects played in the record, in order.
    static std::vector<int> EffectsPlayed() {
        std::vector<int> ids;
        for (const headless::KitCall& c : headless::KitCalls()) {
            if (c.op != headless::CallPlaySoundMem) continue;
            for (int id = 0; id < SoundEffectCount; ++id)
                if (c.handle == SoundEffectHandles[id]) ids.push_back(id);
        }
        return ids;
    }
    // The text drawn at (x, y) in the record, "" when none.
    static std::string TextAt(int x, int y) {
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawString && c.x == x && c.y == y) return c.text;
        return "";
    }
    static const headless::KitCall* TextCallAt(int x, int y) {
        for (const headless::KitCall& c : headless::KitCalls())
            if (c.op == headless::CallDrawString && c.x == x && c.y == y) return &c;
        return nullptr;
    }
    // The digits drawn on row y from x0 to x1, left to right.
    static std::string DigitsOnRow(int y, int x0, int x1) {
        std::vector<std::pair<int, int>> digits;
        for (const headless::KitCall& c : headless::KitCalls()) {
            if (c.op >= headless::CallPlaySoundMem && c.op <= headless::CallChangeVolumeSoundMem) continue;
            if (c.y != y || c.x < x0 || c.x > x1) continue;
            for (int d = 0; d < 10; ++d)
                if (c.handle == GlyphHandles[d]) digits.push_back({c.x, d});
        }
        std::sort(digits.begin(), digits.end());
        std::string s;
        for (const auto& d : digits) s += static_cast<char>('0' + d.second);
        return s;
    }
    static ProgressData SavedProgress() {
        ProgressData saved{};
        const std::vector<unsigned char> bytes = ReadBytes("Data/data.sav");
        if (bytes.size() == sizeof saved) std::memcpy(&saved, bytes.data(), sizeof saved);
        return saved;
    }
    // The file holds the block as it stood when this pass saved it: the loop adds a frame of
    // play time after the handler.
    static bool SavedThisPass() {
        ProgressData saved = SavedProgress();
        if (saved.PlayFrames + 1 != ProgressBlock.PlayFrames) return false;
        saved.PlayFrames = ProgressBlock.PlayFrames;
        return std::memcmp(&saved, &ProgressBlock, sizeof saved) == 0;
    }
    bool Opened(const std::string& path) const { return std::find(opened_.begin(), opened_.end(), path) != opened_.end(); }
    void ForgetOpened() { opened_.clear(); }

    std::vector<std::string> opened_;
};
