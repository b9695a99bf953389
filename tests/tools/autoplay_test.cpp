// The autoplayer: a run it plays is an ordinary replay that the harness plays back to the very
// same summary (its trial passes, restored from the snapshot, leave nothing behind in the
// run), saved at the end with the messages setting in the progress block, and it gets on with
// the stage (a site taken in the first lap).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../stage/game_folder_fixture.h"
#include "autoplay.h"
#include "frame/data_files.h"
#include "frame/input_replay.h"
#include "stage/sites.h"
#include "stage/stage_globals.h"
#include "stage/stage_pools.h"
#include "stage_session.h"

namespace fs = std::filesystem;

namespace {

class Autoplayer : public StandInFolderTest {
protected:
    void SetUp() override {
        StandInFolderTest::SetUp();
    }

    static std::string PlayedSummary(const char* name) {
        const std::string command = std::string(STAGE_RUN_PATH) + " --play " + name + " --summary --no-paint 2>/dev/null";
        std::string out;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return out;
        char line[128];
        while (std::fgets(line, sizeof line, pipe)) out += line;
        EXPECT_EQ(pclose(pipe), 0);
        return out;
    }
};

struct Watch {
    RunSummary summary;
    int sitesTaken = 0;
};

void NotePass(long pass, void* user) {
    Watch& w = *static_cast<Watch*>(user);
    NoteRunPass(w.summary, pass);
    int taken = 0;
    for (const SiteRecord& s : SiteTable) taken += s.state == SiteTaken || s.state == SiteGone;
    if (taken > w.sitesTaken) w.sitesTaken = taken;
}

TEST_F(Autoplayer, RecordsAReplayThatPlaysBackToTheSameSummary) {
    ASSERT_TRUE(OpenStageSession(false));
    AutoplayOptions options;
    options.stage = 0;
    options.seed = 9101;
    options.maxFrames = AUTOPLAY_FRAMES;
    options.slot = 3;
    AutoplayResult result;
    Watch watch;
    ASSERT_TRUE(Autoplay(options, &result, NotePass, &watch));
    const int32_t messagesOn = SettingsBlock.MessagesOn;
    CloseStageSession();
    EndRunSummary(watch.summary);

    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.frames, AUTOPLAY_FRAMES);
    EXPECT_GE(watch.sitesTaken, 1) << "no site taken in " << AUTOPLAY_FRAMES << " frames";
    ReplayHeader header{};
    ASSERT_TRUE(ReadPlayableReplayHeader("kvo_03.rep", &header));
    EXPECT_EQ(header.stage, 0);
    EXPECT_EQ(header.frames, AUTOPLAY_FRAMES + 1);  // the start's pass records a word too
    EXPECT_EQ(header.score, result.score);
    // Byte 39 of the progress block after the words: the messages setting the run was played with.
    const auto bytes = ReadBytes("Replay/kvo_03.rep");
    const size_t progress = ReplayHeaderSize + 4 * static_cast<size_t>(header.frames);
    ASSERT_GT(bytes.size(), progress + 39);
    EXPECT_EQ(bytes[progress + 39], 1 + (messagesOn != 0 ? 1 : 0));

    // A playback cut off before the stage ends runs one pass more, on no word, before it hands
    // back to the title; everything up to the end line is the same.
    const std::string played = PlayedSummary("kvo_03.rep");
    const std::string recorded = watch.summary.text;
    EXPECT_EQ(played.substr(0, played.find("end ")), recorded.substr(0, recorded.find("end ")));
    EXPECT_NE(played.find(" score " + std::to_string(result.score) + " cleared 0\n"), std::string::npos) << played;
}

}  // namespace
