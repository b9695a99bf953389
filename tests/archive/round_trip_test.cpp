// Files packed into an archive read back through the kit's stream entry points
// exactly as they were packed: every version, every kind of key, random chunks and
// seeks, the stand-in resources, and many asynchronous streams on worker threads.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_table.h"
#include "archive_support.h"
#include "platform/DxLib.h"

namespace {

// Covers an empty file, a 5-byte file, a 4097-byte file and a file three folders deep. Names use
// '/' here, and GamePath turns them into game paths.
std::vector<TreeFile> SampleTree() {
    return {
        {"bg01.dat", SeededBytes(11, 70000, 0)},          // noise: stored
        {"sheet.dat", SeededBytes(12, 200000, 1)},        // runs: compressed
        {"SE/hit.wav", SeededBytes(13, 30000, 2)},        // text: compressed
        {"SE/empty.wav", {}},                             // size 0
        {"BGM/01a.bgm", {'o', 'g', 'g', 0, 1}},           // tiny: stored
        {"Wall/a/b/deep.dat", SeededBytes(14, 4097, 1)},  // nested folders
    };
}

// For example, "SE/hit.wav" becomes "Resource\SE\hit.wav".
std::string GamePath(const std::string& name) {
    std::string path = "Resource\\" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Random reads and seeks from all three origins, in and past both ends, each checked
// against the packed bytes; then one pass to the end and the end flag.
void CheckReadsMatch(StreamHandle handle, const std::vector<uint8_t>& expected, uint32_t seed) {
    std::mt19937 random(seed);
    const int64_t size = static_cast<int64_t>(expected.size());
    int64_t position = 0;
    std::vector<uint8_t> buffer;
    for (int step = 0; step < 120; step++) {
        if (random() % 3 == 0) {
            int origin = static_cast<int>(random() % 3);
            // The offset spans -size-50 to size+50 inclusive, because random() % (2 × size + 101)
            // gives 0 to 2 × size + 100. For the empty file, that range is -50 to 50.
            int64_t offset = static_cast<int64_t>(random() % (2 * size + 101)) - size - 50;
            ASSERT_EQ(StreamSeek(handle, offset, origin), 0);
            // Origins 0, 1 and 2 count from the start, the current position and the end. Because
            // the model clamps to [0, size], every out-of-range seek must succeed and clamp. Each
            // seek must also clear the end flag.
            int64_t base = origin == 0 ? 0 : origin == 1 ? position : size;
            position = std::clamp<int64_t>(base + offset, 0, size);
            ASSERT_EQ(StreamTell(handle), position);
            ASSERT_EQ(StreamEof(handle), 0);
            continue;
        }
        // One chunk in eight may reach 100000 bytes, more than several of the files hold, so reads
        // that run past the end get exercised.
        size_t chunk = 1 + random() % (random() % 8 == 0 ? 100000 : 3000);
        buffer.assign(chunk, 0xEE);
        size_t got = StreamRead(buffer.data(), 1, chunk, handle);
        size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(chunk), size - position));
        ASSERT_EQ(got, want) << "at " << position;
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, expected.begin() + position)) << "at " << position;
        position += static_cast<int64_t>(got);
        ASSERT_EQ(StreamTell(handle), position);
        // The end flag is checked only after a read that returns nothing. A read that lands
        // exactly on the end is not checked.
        if (want == 0) {
            ASSERT_EQ(StreamEof(handle), -1);
        }
    }
    ASSERT_EQ(StreamSeek(handle, INT64_MAX, 1), 0);  // saturates at the end
    ASSERT_EQ(StreamTell(handle), size);
    // INT64_MIN from the end must clamp to 0 without overflowing.
    ASSERT_EQ(StreamSeek(handle, INT64_MIN, 2), 0);
    ASSERT_EQ(StreamTell(handle), 0);
    ASSERT_EQ(StreamSeek(handle, 0, 0), 0);
    std::vector<uint8_t> all;
    // Reads in chunks of 1 to 9000 bytes until the first zero-length read, then compares the whole
    // file at once.
    for (;;) {
        buffer.assign(1 + random() % 9000, 0);
        size_t got = StreamRead(buffer.data(), 1, buffer.size(), handle);
        if (got == 0) break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    }
    EXPECT_EQ(all, expected);
    EXPECT_EQ(StreamEof(handle), -1);
    EXPECT_EQ(StreamRead(buffer.data(), 1, 1, handle), 0u);
}

// Each version from 0 to 3 is combined with each key case. Every pair gets its own scratch folder
// and archive, and the file layer is reset with the reading key and the "vxa" extension. String
// keys of 12 and 13 characters are both tested.
TEST(ArchiveRoundTrip, EveryVersionAndEveryKindOfKey) {
    struct KeyCase {
        const char* what;
        PackKeyMode packMode;
        const char* packKey;
        const char* readKey;
    } keys[] = {
        {"1 character", kPackKeyString, "k", "k"},
        {"5 characters", kPackKeyString, "abcde", "abcde"},
        {"12 characters", kPackKeyString, "abcdefghijkl", "abcdefghijkl"},
        {"13 characters", kPackKeyString, "abcdefghijklm", "abcdefghijklm"},
        {"none", kPackNoKey, "", nullptr},
        {"the fallback key", kPackFallbackKey, "", "Zanthira"},
    };
    std::vector<TreeFile> tree = SampleTree();
    size_t plainBytes = 0;
    for (const TreeFile& file : tree) plainBytes += file.data.size();
    for (int version = 0; version <= 3; version++) {
        for (const KeyCase& key : keys) {
            SCOPED_TRACE(std::string("version ") + std::to_string(version) + ", key " + key.what);
            ScratchFolder scratch;
            std::vector<uint8_t> archive = PackTree(tree, version, key.packMode, key.packKey);
            ASSERT_FALSE(archive.empty());
            // The sample holds 70000 + 200000 + 30000 + 0 + 5 + 4097 = 304102 bytes. Versions 2
            // and 3 must therefore pack into fewer than 152051 bytes.
            if (version >= 2) {
                EXPECT_LT(archive.size(), plainBytes / 2);
            }
            WriteBytes("Resource.vxa", archive);
            // The "none" case passes nullptr as the reading key.
            ResetFileLayer(key.readKey, "vxa");
            for (size_t n = 0; n < tree.size(); n++) {
                StreamHandle handle = StreamOpen(GamePath(tree[n].name).c_str(), 0, 1, 0);
                ASSERT_NE(handle, 0u) << tree[n].name;
                // The seed version × 100 + n gives each version and file its own read sequence,
                // repeated across the key cases.
                CheckReadsMatch(handle, tree[n].data, static_cast<uint32_t>(version * 100 + n));
                EXPECT_EQ(StreamClose(handle), 0);
            }
        }
    }
}

// Opening with a wrong key must return 0, not a handle.
TEST(ArchiveRoundTrip, AWrongKeyOpensNothing) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(SampleTree(), 3, kPackKeyString, "right"));
    ResetFileLayer("wrong", "vxa");
    EXPECT_EQ(StreamOpen("Resource\\bg01.dat", 0, 1, 0), 0u);
}

// Skipped unless the builder and packer exist. Every loose file under loose/Resource must read
// back identically from the packed game folder, and there must be more than ten of them.
TEST(ArchiveRoundTrip, TheStandInResourcesPackedByThePacker) {
    if (!StandInToolsBuilt()) GTEST_SKIP() << "the resource builder or the packer is not built";
    ScratchFolder scratch;
    ASSERT_TRUE(PackStandInResources(scratch, "game"));
    std::filesystem::current_path(scratch.path + "/game");
    int files = 0;
    uint32_t seed = 1;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path + "/loose/Resource")) {
        if (!entry.is_regular_file()) continue;
        std::string relative = std::filesystem::relative(entry.path(), scratch.path + "/loose").string();
        // substr(9) drops "Resource" plus its separator, so GamePath can add back "Resource\" with
        // backslashes.
        StreamHandle handle = StreamOpen(GamePath(relative.substr(9)).c_str(), 0, 1, 0);
        ASSERT_NE(handle, 0u) << relative;
        CheckReadsMatch(handle, ReadBytes(entry.path().string()), seed++);
        StreamClose(handle);
        files++;
    }
    EXPECT_GT(files, 10);
    std::filesystem::current_path(scratch.path);
}

TEST(ArchiveRoundTrip, ManyAsynchronousStreamsOnWorkerThreads) {
    ScratchFolder scratch;
    std::vector<TreeFile> tree = SampleTree();
    WriteBytes("Resource.vxa", PackTree(tree, 3, kPackKeyString, "Zanthira"));
    // Same files in a second archive at version 1. Alternate rounds open from it, so there are two
    // archives and 60 open streams.
    WriteBytes("Other.vxa", PackTree(tree, 1, kPackKeyString, "Zanthira"));
    int threadsBefore = ThreadCount();

    struct Open {
        StreamHandle handle;
        const std::vector<uint8_t>* expected;
        std::vector<uint8_t> got;
    };
    std::vector<Open> opens;
    for (int round = 0; round < 10; round++) {
        for (const TreeFile& file : tree) {
            std::string path = (round % 2 ? "Other\\" : "Resource\\") + file.name;
            StreamHandle handle = StreamOpen(path.c_str(), 0, 1, 1);
            ASSERT_NE(handle, 0u) << path;
            // expected points into tree, which outlives every entry in opens.
            opens.push_back({handle, &file.data, {}});
        }
    }
    EXPECT_EQ(ThreadCount(), threadsBefore + 2);  // one worker per open archive
    std::mt19937 random(5);
    bool reading = true;
    // Streams are read round robin in chunks of 1 to 7000 bytes. Unused room is trimmed to the
    // returned count, and the loop ends after a sweep in which no stream returned any bytes.
    while (reading) {
        reading = false;
        for (Open& open : opens) {
            size_t chunk = 1 + random() % 7000;
            size_t at = open.got.size();
            open.got.resize(at + chunk);
            size_t n = StreamRead(open.got.data() + at, 1, chunk, open.handle);
            // An asynchronous read hands back its count at once; the bytes are there once idle.
            while (StreamIdleCheck(open.handle) != 1) {
            }
            open.got.resize(at + n);
            reading = reading || n > 0;
        }
    }
    for (Open& open : opens) {
        EXPECT_EQ(open.got, *open.expected);
        EXPECT_EQ(StreamEof(open.handle), -1);
        EXPECT_EQ(StreamClose(open.handle), 0);
    }
    // Once the layer ends, the thread count must settle back to its starting value.
    EndArchiveLayer();
    EXPECT_EQ(ThreadCountOnceSettled(threadsBefore), threadsBefore);
}

// One asynchronous open adds one worker. Ending the layer while that handle is still open must
// join the worker, empty both tables and leave the handle unusable.
TEST(ArchiveRoundTrip, EndingTheLayerClosesEverythingAndJoinsTheWorkers) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(SampleTree(), 3, kPackKeyString, "Zanthira"));
    int threadsBefore = ThreadCount();
    StreamHandle handle = StreamOpen("Resource\\sheet.dat", 0, 1, 1);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    EndArchiveLayer();
    EXPECT_EQ(ThreadCountOnceSettled(threadsBefore), threadsBefore);
    EXPECT_EQ(ArchiveTable.used, 0);
    EXPECT_EQ(HandleTable.used, 0);
    EXPECT_EQ(StreamTell(handle), -1);  // the handle's slot is empty now
}

}  // namespace
