// The frame fixture with the stand-in resources loaded (built once per build of the
// builder and shared by every test process), the game's scenes installed, the title and
// stage pools cleared, and helpers to script presses pass by pass and read the call record.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/frame_fixture.h"
#include "frame/input_replay.h"
#include "frame/trig_random.h"
#include "game/game_wiring.h"
#include "screens/screen_common.h"
#include "screens/title.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"

// The folder holding the stand-in "Resource" tree; empty when the builder failed.
inline std::filesystem::path StandInResources() {
    namespace fs = std::filesystem;
    static fs::path made;
    if (!made.empty()) return made;
    const fs::path tool = MAKE_RESOURCES_PATH;
    const fs::path root = fs::path(ZANTHIRA_BINARY_DIR) / "screens_resources";
    fs::create_directories(root);
    const std::string stamp = std::to_string(fs::last_write_time(tool).time_since_epoch().count()) + "_" +
                              std::to_string(fs::file_size(tool));
    const int lock = open((root / "lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0) return made;
    flock(lock, LOCK_EX);
    const fs::path dir = root / stamp;
    if (!fs::exists(dir / "done")) {
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename() != "lock") fs::remove_all(entry.path());
        fs::create_directories(dir);
        std::string command = "'";
        command.append(tool.string()).append("' '").append(dir.string()).append("' >/dev/null");
        if (std::system(command.c_str()) == 0) std::ofstream(dir / "done") << "ok\n";
    }
    if (fs::exists(dir / "done")) made = dir;
    flock(lock, LOCK_UN);
    close(lock);
    return made;
}

// Joypad bits of the default masks.
constexpr uint32_t PadDown = 0x1, PadLeft = 0x2, PadRight = 0x4, PadUp = 0x8, PadAttack = 0x10, PadJump = 0x20;

class ScreenTest : public FrameTest {
public:
    using TempDirTest::FileCount;
    using TempDirTest::ReadBytes;
    using TempDirTest::WriteBytes;
    void SetUp() override {
        FrameTest::SetUp();
        const std::filesystem::path resources = StandInResources();
        ASSERT_FALSE(resources.empty()) << "the stand-in resources could not be built";
        std::filesystem::create_directory_symlink(resources / "Resource", "Resource");
        MakeDir("Data");
        MakeDir("Replay");
        BuildTrigTables();
        SeedRandom(4321);
        InstallGame();
        ClearTitleState();
        ClearAmbientPool();
        ClearEffectPool();
        ClearStageGlobals();
        SceneId = SceneLogo;
        LoadGameResources(1);
    }

    // A playable one-frame replay "Replay/kvo_NN.rep" with the player's default masks.
    static void WriteReplay(int n, const uint8_t name[3], int32_t score, int32_t stage) {
        std::vector<unsigned char> bytes(ReplayFileSize(1), 0);
        std::memcpy(&bytes[0], name, 3);
        std::memcpy(&bytes[3], &score, 4);
        std::memcpy(&bytes[7], &stage, 4);
        const int32_t frames = 1;
        std::memcpy(&bytes[15], &frames, 4);
        const uint32_t masks[5] = {0x10, 0x20, 0x40, 0x80, 0x100};
        std::memcpy(&bytes[bytes.size() - 20], masks, 20);
        char path[32];
        std::snprintf(path, sizeof path, "Replay/kvo_%02d.rep", n);
        WriteBytes(path, bytes);
    }

    // One pass with these joypad bits held (0: nothing).
    void PassWith(uint32_t bits) {
        headless::SetJoypadBits(bits);
        RunFramePass();
        headless::SetJoypadBits(0);
    }
    // A press: the bits on one pass, then one pass released.
    void Press(uint32_t bits) {
        PassWith(bits);
        RunFramePass();
    }
    // Bits held for n passes in a row, then one pass released.
    void Hold(uint32_t bits, int n) {
        headless::SetJoypadBits(bits);
        Passes(n);
        headless::SetJoypadBits(0);
        RunFramePass();
    }
    // Record only what the next pass calls.
    void RecordNextPass() { headless::RecordKitCalls(true); }
    void Passes(int n) {
        for (int i = 0; i < n; ++i) RunFramePass();
    }
    // Passes until the next one runs the current scene with SceneFrame t.
    void RunUntilFrame(int32_t t) {
        for (int guard = 0; SceneFrame < t && guard < 10000; ++guard) RunFramePass();
    }
    // The title as a scene change that reset the clock leaves it: its first frame has t = 1.
    void EnterTitle() {
        SceneId = SceneTitle;
        SceneFrame = 1;
    }
    // A fresh title (as the logo leaves it) run up to its menu, item 0, with nothing else pressed.
    void EnterTitleMenu() {
        EnterTitle();
        RunUntilFrame(181);
        PassWith(PadAttack);
        RunUntilFrame(181 + 32);
    }

    static int CountCalls(headless::KitCallOp op, int handle) {
        int n = 0;
        for (const headless::KitCall& c : headless::KitCalls()) n += c.op == op && c.handle == handle;
        return n;
    }
    static int EffectPlays(int id) { return CountCalls(headless::CallPlaySoundMem, SoundEffectHandles[id]); }
    // The first draw of sheet slot/frame in the record, or null.
    static const headless::KitCall* FindDraw(int slot, int frame, int from = 0) {
        const auto& calls = headless::KitCalls();
        for (size_t i = static_cast<size_t>(from); i < calls.size(); ++i)
            if (calls[i].handle == SheetHandles[slot][frame] && calls[i].op != headless::CallPlaySoundMem) return &calls[i];
        return nullptr;
    }
    static int CountDraws(int slot, int frame) {
        int n = 0;
        for (const headless::KitCall& c : headless::KitCalls())
            n += c.handle == SheetHandles[slot][frame] && c.op <= headless::CallDrawRectGraph;
        return n;
    }
};
