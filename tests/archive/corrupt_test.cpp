// Damaged archives: every offset, count and size the file controls, pushed out of
// range one at a time. Each open must fail cleanly (0), without reading or writing
// outside a buffer, and the damage must not reach the files it does not touch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_log.h"
#include "archive/archive_table.h"
#include "archive_support.h"
#include "platform/DxLib.h"

namespace {

// Root entries in table order: [0] the root, [1] "SE", [2] "bg01.dat", [3] "sheet.dat", [4] "SE/hit.wav".
std::vector<TreeFile> Tree() {
    return {{"bg01.dat", SeededBytes(1, 5000, 0)},
            {"sheet.dat", SeededBytes(2, 60000, 1)},
            {"SE/hit.wav", SeededBytes(3, 3000, 2)}};
}

struct Layout {
    std::vector<uint8_t>* bytes;
    uint32_t Header(uint32_t field) const { return ReadLe32(bytes->data() + field); }
    uint32_t Section() const { return Header(kHeaderSectionOffset); }
    uint32_t Entry(int n) const { return Section() + Header(kHeaderFileTable) + 44 * n; }
    uint32_t Directory(int n) const { return Section() + Header(kHeaderDirectoryTable) + 16 * n; }
    uint32_t Data(int n) const { return Header(kHeaderDataStart) + ReadLe32(bytes->data() + Entry(n) + kEntryData); }
    void Put32(uint32_t at, uint32_t value) const { std::memcpy(bytes->data() + at, &value, 4); }
    void Put16(uint32_t at, uint16_t value) const { std::memcpy(bytes->data() + at, &value, 2); }
};

StreamHandle Open(const char* name) { return StreamOpen((std::string("Resource\\") + name).c_str(), 0, 1, 0); }

TEST(CorruptArchive, EachDamageFailsCleanly) {
    struct Case {
        const char* what;
        std::function<void(const Layout&)> damage;
        std::vector<const char*> failing;  // files that must no longer open
        std::vector<const char*> intact;   // files that must still read back
    };
    const std::vector<const char*> all = {"bg01.dat", "sheet.dat", "SE\\hit.wav"};
    Case cases[] = {
        {"magic", [](const Layout& l) { l.Put16(kHeaderMagic, 0x5845); }, all, {}},
        {"version 4", [](const Layout& l) { l.Put16(kHeaderVersion, 4); }, all, {}},
        {"section above the cap", [](const Layout& l) { l.Put32(kHeaderSectionSize, (64u << 20) + 1); }, all, {}},
        {"section past the end", [](const Layout& l) { l.Put32(kHeaderSectionSize, l.Header(kHeaderSectionSize) + 1); },
         all, {}},
        {"section offset wraps", [](const Layout& l) { l.Put32(kHeaderSectionOffset, 0xFFFFFFF0u); }, all, {}},
        {"data start past the end", [](const Layout& l) { l.Put32(kHeaderDataStart, 0x7FFFFFFF); }, all, {}},
        {"file table outside", [](const Layout& l) { l.Put32(kHeaderFileTable, 0xFFFFFF00u); }, all, {}},
        {"directory table outside", [](const Layout& l) { l.Put32(kHeaderDirectoryTable, l.Header(kHeaderSectionSize) - 8); },
         all, {}},
        {"name entry outside", [](const Layout& l) { l.Put32(l.Entry(2) + kEntryName, 0xFFFFFFF0u); }, {"bg01.dat"},
         {"sheet.dat", "SE\\hit.wav"}},
        {"name longer than the section",
         [](const Layout& l) { l.Put16(l.Section() + ReadLe32(l.bytes->data() + l.Entry(2) + kEntryName), 0xFFFF); },
         {"bg01.dat"}, {"sheet.dat"}},
        {"negative entry count", [](const Layout& l) { l.Put32(l.Directory(0) + kDirectoryCount, 0xFFFFFFFFu); }, all, {}},
        {"entry count past the table", [](const Layout& l) { l.Put32(l.Directory(0) + kDirectoryCount, 0x7FFFFFFF); },
         {}, {"bg01.dat", "sheet.dat", "SE\\hit.wav"}},  // found before the table's end
        {"first entry outside", [](const Layout& l) { l.Put32(l.Directory(0) + kDirectoryFirstEntry, 0xFFFFFFF0u); },
         all, {}},
        {"directory record outside", [](const Layout& l) { l.Put32(l.Entry(1) + kEntryData, 0xFFFFFFF0u); },
         {"SE\\hit.wav"}, {"bg01.dat", "sheet.dat"}},
        {"stored data past the end", [](const Layout& l) { l.Put32(l.Entry(2) + kEntryData, 0xFFFFFF00u); },
         {"bg01.dat"}, {"sheet.dat"}},
        {"stored size past the end", [](const Layout& l) { l.Put32(l.Entry(2) + kEntrySize, 0x7FFFFFFF); }, {"bg01.dat"},
         {"sheet.dat"}},
        {"compressed size past the end", [](const Layout& l) { l.Put32(l.Entry(3) + kEntryCompressedSize, 0x7FFFFFFF); },
         {"sheet.dat"}, {"bg01.dat"}},
        {"compressed size below the head", [](const Layout& l) { l.Put32(l.Entry(3) + kEntryCompressedSize, 4); },
         {"sheet.dat"}, {"bg01.dat"}},
        {"size above the decode cap", [](const Layout& l) { l.Put32(l.Entry(3) + kEntrySize, (256u << 20) + 1); },
         {"sheet.dat"}, {"bg01.dat"}},
        {"entry size differs from the block's", [](const Layout& l) { l.Put32(l.Entry(3) + kEntrySize, 59999); },
         {"sheet.dat"}, {"bg01.dat"}},
        {"block size beyond the compressed size", [](const Layout& l) { l.Put32(l.Data(3) + 4, 0x7FFFFFFF); },
         {"sheet.dat"}, {"bg01.dat"}},
        {"block commands cut short",
         [](const Layout& l) {
             uint32_t blockSize = ReadLe32(l.bytes->data() + l.Data(3) + 4);
             l.Put32(l.Data(3) + 4, blockSize / 2);
         },
         {"sheet.dat"}, {"bg01.dat"}},
        {"mode 3 first in the block",
         [](const Layout& l) {
             uint8_t escape = (*l.bytes)[l.Data(3) + 8];
             (*l.bytes)[l.Data(3) + 9] = escape;
             (*l.bytes)[l.Data(3) + 10] = escape <= 3 ? 4 : 3;  // code 3, written one up when not below the escape
         },
         {"sheet.dat"}, {"bg01.dat"}},
    };
    std::vector<TreeFile> tree = Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        // The fallback key leaves the bytes as they are, so the damage lands where it is aimed.
        std::vector<uint8_t> bytes = PackTree(tree, 3, kPackFallbackKey, "");
        ASSERT_EQ(ReadLe32(bytes.data() + Layout{&bytes}.Entry(3) + kEntrySize), 60000u);
        c.damage(Layout{&bytes});
        WriteBytes("Resource.vxa", bytes);
        for (const char* name : c.failing) EXPECT_EQ(Open(name), 0u) << name;
        for (const char* name : c.intact) {
            StreamHandle handle = Open(name);
            ASSERT_NE(handle, 0u) << name;
            std::string wanted = name;
            std::replace(wanted.begin(), wanted.end(), '\\', '/');
            for (const TreeFile& file : tree) {
                if (file.name != wanted) continue;
                std::vector<uint8_t> got(file.data.size() + 10);
                EXPECT_EQ(StreamRead(got.data(), 1, got.size(), handle), file.data.size()) << name;
                got.resize(file.data.size());
                EXPECT_EQ(got, file.data) << name;
            }
            StreamClose(handle);
        }
        EXPECT_EQ(HandleTable.used, 0);
    }
}

TEST(CorruptArchive, AFailedOpenInsideTheArchiveIsLoggedAndReadsNoLooseFile) {
    ScratchFolder scratch;
    std::vector<uint8_t> bytes = PackTree(Tree(), 3, kPackFallbackKey, "");
    Layout{&bytes}.Put32(Layout{&bytes}.Entry(3) + kEntrySize, 59999);
    WriteBytes("Resource.vxa", bytes);
    WriteBytes("Resource/sheet.dat", {1, 2, 3});
    EXPECT_EQ(Open("sheet.dat"), 0u);
    EXPECT_EQ(LogText(), ArchiveLogText(LogNotInArchive));
}

// A resource neither in the archive nor loose says once, on stderr and in the log, which
// archive was looked for and why it was no use; the game goes on without the resource.
TEST(CorruptArchive, AnUnusableArchiveIsSaidOnceWhenAResourceIsMissing) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"missing", [] {}, "there is no such file"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("Resource.vxa", 0600), 0); }, "it is not a regular file"},
        {"a folder", [] { MakeFolders("Resource.vxa"); }, "it is not a regular file"},
        {"not an archive", [] { WriteBytes("Resource.vxa", SeededBytes(9, 4000, 0)); },
         "it is no archive made with this game's key, or it is damaged"},
    };
    alarm(30);  // a FIFO opened for reading would wait for ever
    for (const auto& c : cases) {
        ScratchFolder scratch;
        c.make();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Open("bg01.dat"), 0u) << c.what;
        EXPECT_EQ(Open("SE\\hit.wav"), 0u) << c.what;
        EXPECT_EQ(Open("bg01.dat"), 0u) << c.what;
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string expected = "Resource archive \"" + scratch.path + "/Resource.vxa\" cannot be used: " + c.why + "\n";
        EXPECT_EQ(said, expected) << c.what;
        EXPECT_EQ(LogText(), expected) << c.what;
    }
    alarm(0);
    // A loose resource needs no archive: nothing is said.
    ScratchFolder scratch;
    WriteBytes("Resource/bg01.dat", {1, 2, 3});
    ::testing::internal::CaptureStderr();
    const StreamHandle loose = Open("bg01.dat");
    EXPECT_NE(loose, 0u);
    StreamClose(loose);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(LogText(), "");
}

TEST(CorruptArchive, AnArchiveCutShortUnderAnOpenStreamReadsShort) {
    ScratchFolder scratch;
    std::vector<TreeFile> tree = Tree();
    std::vector<uint8_t> plain = PackTree(tree, 3, kPackFallbackKey, "");  // the same layout, readable
    Layout layout{&plain};
    WriteBytes("Resource.vxa", PackTree(tree, 3, kPackKeyString, "Zanthira"));
    StreamHandle handle = Open("bg01.dat");
    ASSERT_NE(handle, 0u);
    // The file shrinks to 100 bytes into bg01's data: a read delivers those and no more.
    ASSERT_EQ(truncate("Resource.vxa", layout.Data(2) + 100), 0);
    std::vector<uint8_t> got(5000, 0xEE);
    EXPECT_EQ(StreamRead(got.data(), 1, got.size(), handle), 100u);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, tree[0].data.begin()));
    StreamClose(handle);

    // Asynchronous: the count comes back at once, the stream is marked failed once the
    // bytes are in, and the bytes that never came are zero, not stale.
    handle = StreamOpen("Resource\\bg01.dat", 0, 1, 1);
    ASSERT_NE(handle, 0u);
    got.assign(5000, 0xEE);
    EXPECT_EQ(StreamRead(got.data(), 1, got.size(), handle), 5000u);
    while (StreamIdleCheck(handle) != 1) {
    }
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, tree[0].data.begin()));
    EXPECT_EQ(std::count(got.begin() + 100, got.end(), 0), 4900);
    EXPECT_EQ(StreamEof(handle), -1);
    EXPECT_EQ(StreamRead(got.data(), 1, 1, handle), 0u);
    StreamClose(handle);
}

}  // namespace
