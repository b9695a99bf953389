// The plain-file stream set and the entry points that pass through the current table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/DxLib.h"
#include "platform/platform_internal.h"

namespace {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved directory lets TearDown step back out before the temporary directory is
        // deleted; a path longer than 4096 bytes makes getcwd return null and fails setup.
        ASSERT_NE(getcwd(oldDir_, sizeof oldDir_), nullptr);
        char tmpl[] = "/tmp/stream_test_XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place, so dir_ is copied from it only afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        // Each test starts from the plain set, even when an earlier test installed another table,
        // and relative names resolve inside the fresh directory.
        StreamFunctions = *PlatformPlainStreamFunctions();
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldDir_), 0);
        // The path is quoted for the shell that std::system runs.
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Opening with "wb" truncates, so a name can be rewritten; a failed open stops only this
    // helper, not the calling test body.
    static void WriteFile(const char* path, const std::string& bytes) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    char oldDir_[4096];
    std::string dir_;
};

TEST_F(StreamTest, ReadsWholeBlocksAndFlagsTheEnd) {
    // The explicit length keeps all 25 bytes.
    WriteFile("f.bin", std::string("0123456789012345678901234", 25));
    StreamHandle h = StreamOpen("f.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    char buf[64] = {};
    // 3 blocks of 10 with 25 bytes left: 2 blocks, the last 5 bytes stay unread.
    EXPECT_EQ(StreamRead(buf, 10, 3, h), 2u);
    // Two whole blocks of 10 move the position to 20; the 5 leftover bytes are not consumed.
    EXPECT_EQ(StreamTell(h), 20);
    EXPECT_EQ(StreamEof(h), 0);
    // With 5 bytes left, a 10-byte block cannot be filled, so the count is 0, the end is flagged
    // and the position stays at 20.
    EXPECT_EQ(StreamRead(buf, 10, 1, h), 0u);
    EXPECT_EQ(StreamEof(h), -1);
    EXPECT_EQ(StreamTell(h), 20);
    // Block size 1 gives the bytes that remain (a short read).
    EXPECT_EQ(StreamRead(buf, 1, 40, h), 5u);
    EXPECT_EQ(std::string(buf, 5), "01234");
    // A block size of 0 yields a count of 0.
    EXPECT_EQ(StreamRead(buf, 0, 4, h), 0u);
    EXPECT_EQ(StreamClose(h), 0);
}

TEST_F(StreamTest, SeekOrigins) {
    WriteFile("f.bin", "abcdefghij");
    StreamHandle h = StreamOpen("f.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    char c = 0;
    struct Case { int64_t offset; int origin; int64_t pos; char next; };
    // Each read advances one byte: 3 then 'd' leaves 4, plus 2 gives 6 then 'g', 10 minus 2 gives
    // 8 then 'i', and 0 then 'a' leaves 1.
    const Case cases[] = {{3, 0, 3, 'd'}, {2, 1, 6, 'g'}, {-2, 2, 8, 'i'}, {0, 0, 0, 'a'}};
    for (const Case& k : cases) {
        ASSERT_EQ(StreamSeek(h, k.offset, k.origin), 0);
        EXPECT_EQ(StreamTell(h), k.pos);
        ASSERT_EQ(StreamRead(&c, 1, 1, h), 1u);
        EXPECT_EQ(c, k.next);
    }
    // Before the start or an unknown origin: refused, position kept.
    EXPECT_EQ(StreamSeek(h, -5, 0), -1);
    EXPECT_EQ(StreamSeek(h, 0, 7), -1);
    // Still 1, the position after the last case read 'a'.
    EXPECT_EQ(StreamTell(h), 1);
    // Past the end is accepted; the read there flags the end; a seek clears it.
    EXPECT_EQ(StreamSeek(h, 100, 0), 0);
    EXPECT_EQ(StreamRead(&c, 1, 1, h), 0u);
    EXPECT_EQ(StreamEof(h), -1);
    EXPECT_EQ(StreamSeek(h, 0, 0), 0);
    EXPECT_EQ(StreamEof(h), 0);
    // The plain set is expected to report 1 here for an open handle.
    EXPECT_EQ(StreamIdleCheck(h), 1);
    EXPECT_EQ(StreamClose(h), 0);
}

TEST_F(StreamTest, EmptyFileAndMissingFile) {
    WriteFile("empty.bin", "");
    StreamHandle h = StreamOpen("empty.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    char c;
    EXPECT_EQ(StreamRead(&c, 1, 1, h), 0u);
    EXPECT_EQ(StreamEof(h), -1);
    EXPECT_EQ(StreamClose(h), 0);
    EXPECT_EQ(StreamOpen("missing.bin", 0, 1, 0), 0u);
    EXPECT_EQ(StreamOpen("", 0, 1, 0), 0u);
    EXPECT_EQ(StreamOpen(".", 0, 1, 0), 0u);  // a folder is no file
    // Nor is a FIFO, and opening one must not wait for a writer that never comes.
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    // If the open blocks, the default SIGALRM action ends the process after 30 seconds instead of
    // hanging the run; alarm(0) cancels it.
    alarm(30);
    EXPECT_EQ(StreamOpen("pipe.png", 0, 1, 0), 0u);
    alarm(0);
}

TEST_F(StreamTest, StaleAndForeignHandlesAreRefused) {
    WriteFile("f.bin", "xyz");
    StreamHandle h = StreamOpen("f.bin", 0, 1, 0);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(StreamClose(h), 0);
    char c;
    // A closed handle, zero, an arbitrary value and all bits set must each be refused by every
    // entry point.
    for (StreamHandle bad : {h, StreamHandle{0}, StreamHandle{12345}, ~StreamHandle{0}}) {
        EXPECT_EQ(StreamClose(bad), -1);
        EXPECT_EQ(StreamRead(&c, 1, 1, bad), 0u);
        EXPECT_EQ(StreamSeek(bad, 0, 0), -1);
    }
}

TEST_F(StreamTest, BackslashPathsAndCaseOfNames) {
    ASSERT_EQ(mkdir("Resource", 0755), 0);
    ASSERT_EQ(mkdir("Resource/SE", 0755), 0);
    WriteFile("Resource/SE/hit.wav", "RIFF");
    // A backslash path, a slash path and one with different letter case must all reach the same
    // file.
    for (const char* path : {"Resource\\SE\\hit.wav", "Resource/SE/hit.wav", "RESOURCE\\se\\HIT.WAV"}) {
        StreamHandle h = StreamOpen(path, 0, 1, 0);
        ASSERT_NE(h, 0u) << path;
        char buf[4];
        EXPECT_EQ(StreamRead(buf, 1, 4, h), 4u);
        EXPECT_EQ(StreamClose(h), 0);
    }
    char out[64];
    platform::ToHostPath("Resource\\SE\\new.png", out, sizeof out);
    EXPECT_STREQ(out, "Resource/SE/new.png");
    // A two-byte GBK character whose trail byte is 0x5C stays whole.
    platform::ToHostPath("a\\\x95\x5C.dat", out, sizeof out);
    EXPECT_STREQ(out, "a/\x95\x5C.dat");
    // A path that does not fit gives none rather than a cut one.
    char tiny[8];
    platform::ToHostPath("Resource\\long.dat", tiny, sizeof tiny);
    // "Resource/long.dat" needs 18 bytes with its terminator, more than the 8 available, so the
    // output is left empty.
    EXPECT_STREQ(tiny, "");
}

// A table installed over the plain set receives every entry point's arguments unchanged.
struct Seen {
    // Captureless lambdas convert to the table's function pointers, so they record into this
    // namespace-scope object instead of captures.
    const char* path;
    int cache, unused, async;
    int64_t offset;
    int origin;
    size_t block, count;
} seen;

TEST_F(StreamTest, EntryPointsPassThroughTheInstalledTable) {
    StreamFunctionTable t = *PlatformPlainStreamFunctions();
    t.Open = [](const char* p, int c, int u, int a) -> StreamHandle {
        seen.path = p; seen.cache = c; seen.unused = u; seen.async = a;
        // A recognisable handle lets the later Seek confirm it came from this table.
        return 0xF0000007ull;
    };
    t.Seek = [](StreamHandle h, int64_t o, int origin) { seen.offset = o; seen.origin = origin; return h == 0xF0000007ull ? 0 : -1; };
    t.Read = [](void*, size_t b, size_t n, StreamHandle) -> size_t { seen.block = b; seen.count = n; return 3; };
    t.Eof = [](StreamHandle) { return 1; };
    t.IdleCheck = [](StreamHandle) { return 0; };
    StreamFunctions = t;
    const char* path = "Resource\\bg00.dat";
    EXPECT_EQ(StreamOpen(path, 0, 1, 0), 0xF0000007ull);
    // Comparing pointers shows the backslash path reaches the table as the same pointer, not a
    // converted copy.
    EXPECT_EQ(seen.path, path);
    EXPECT_EQ(seen.cache, 0);
    EXPECT_EQ(seen.unused, 1);
    EXPECT_EQ(seen.async, 0);
    EXPECT_EQ(StreamSeek(0xF0000007ull, -9, 2), 0);
    EXPECT_EQ(seen.offset, -9);
    EXPECT_EQ(seen.origin, 2);
    char buf[8];
    EXPECT_EQ(StreamRead(buf, 1, 8, 0xF0000007ull), 3u);
    EXPECT_EQ(seen.block, 1u);
    EXPECT_EQ(seen.count, 8u);
    // These results differ from what the plain set gave in the earlier tests, so they show the
    // replacement answered.
    EXPECT_EQ(StreamEof(1), 1);
    EXPECT_EQ(StreamIdleCheck(1), 0);
    // Restored here because the next test does not use the fixture's SetUp.
    StreamFunctions = *PlatformPlainStreamFunctions();
}

// Namespace-scope counters let captureless lambdas serve as hooks.
int startCalls = 0, endCalls = 0;

TEST(FileLayerHooks, RunWhenSetAndHarmlessWhenNot) {
    // Clearing first tests the unset case whatever an earlier test left installed.
    SetFileLayerHooks(nullptr, nullptr);
    EXPECT_EQ(platform::RunFileLayerStart(), 0);
    EXPECT_EQ(platform::RunFileLayerEnd(), 0);
    SetFileLayerHooks([] { ++startCalls; return 0; }, [] { ++endCalls; return 0; });
    platform::RunFileLayerStart();
    platform::RunFileLayerEnd();
    EXPECT_EQ(startCalls, 1);
    EXPECT_EQ(endCalls, 1);
    SetFileLayerHooks(nullptr, nullptr);
}

}  // namespace
