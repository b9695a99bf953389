// Which file a game path reaches: the folder-to-archive rule, case and separators,
// "." and "..", the one-entry cache, loose files, the handle table's limit, archives
// planted outside the game folder, and the directory and find slots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_log.h"
#include "archive/archive_table.h"
#include "archive_support.h"
#include "platform/DxLib.h"

namespace {

// Every entry's content starts with the mark byte, so the test can tell which archive answered.
// Two of the three entries sit under SE, which makes SE a folder inside the archive.
std::vector<TreeFile> Tree(uint8_t mark) {
    return {{"bg01.dat", {mark, 'b', 'g'}}, {"SE/hit.wav", {mark, 'h', 'i', 't'}}, {"SE/jump.wav", {mark, 'j'}}};
}

// The whole content of a game path through the stream entry points; "none" when it does not open.
std::string Content(const std::string& path) {
    // A zero handle means the path did not open.
    StreamHandle handle = StreamOpen(path.c_str(), 0, 1, 0);
    if (handle == 0) return "none";
    std::string out;
    char buffer[64];
    size_t got;
    while ((got = StreamRead(buffer, 1, sizeof(buffer), handle)) > 0) out.append(buffer, got);
    StreamClose(handle);
    return out;
}

std::string Marked(char mark, const char* rest) { return std::string(1, mark) + rest; }

TEST(ArchivePaths, CaseSeparatorsAndDotsReachTheSameEntry) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(Tree('A'), 3, kPackKeyString, "Zanthira"));
    // The first path seen is lower case: the archive file is still found on a case-sensitive disk.
    const char* paths[] = {
        "resource\\se\\hit.wav",    "Resource\\SE\\hit.wav",      "RESOURCE/se/HIT.WAV",
        "Resource/SE\\Hit.Wav",     "Resource\\.\\SE\\hit.wav",   ".\\Resource\\SE\\.\\hit.wav",
        "Resource\\SE\\..\\SE\\hit.wav", "Resource\\\\SE//hit.wav", "Resource\\bg01.dat\\..\\SE\\hit.wav",
    };
    // The spellings mix case, both separators, "." components, doubled separators, and ".." after
    // a folder or even after a file name. Every one of them must reach the same entry.
    for (const char* path : paths) EXPECT_EQ(Content(path), Marked('A', "hit")) << path;
    // All nine spellings share one opened archive.
    EXPECT_EQ(ArchiveTable.used, 1);

    int index = -1, other = -1;
    static char archivePath[kFullPathSize], inner[kFullPathSize];
    // A return of 0 means the path resolved. It fills the archive's slot index, the archive's file
    // path and the path inside the archive.
    ASSERT_EQ(ResolveArchivePath("Resource\\SE\\jump.wav\\..", &index, archivePath, inner), 0);
    EXPECT_STREQ(inner, "SE");  // a final ".." drops the last two components
    EXPECT_EQ(std::string(archivePath), scratch.path + "/resource.vxa");  // as first resolved
    // A null archive path buffer is accepted. The inner path keeps the case of this call, not the
    // case the archive stores.
    ASSERT_EQ(ResolveArchivePath("RESOURCE/Se/Jump.wav", &other, nullptr, inner), 0);
    EXPECT_EQ(other, index);
    EXPECT_STREQ(inner, "Se/Jump.wav");
    EXPECT_EQ(ArchiveTable.slots[index]->referenceCount, 2u);  // each resolution holds a reference

    EXPECT_EQ(Content("Resource\\SE"), "none");            // a directory is no file
    EXPECT_EQ(Content("Resource\\bg01.dat\\hit.wav"), "none");  // nor is a file a directory
    EXPECT_EQ(Content("Resource\\" + std::string(300, 'a')), "none");  // an over-long component
}

TEST(ArchivePaths, WithTheArchivePresentALooseFileIsNeverRead) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(Tree('A'), 3, kPackKeyString, "Zanthira"));
    WriteBytes("Resource/bg01.dat", {'L', 'o', 'o', 's', 'e'});
    WriteBytes("Resource/loose.dat", {'L'});
    // The archive's entry is read instead of the loose file with the same name.
    EXPECT_EQ(Content("Resource\\bg01.dat"), Marked('A', "bg"));
    // A file that is only in the loose folder is not found. This miss writes the not-in-archive
    // log line, and the log holds nothing else.
    EXPECT_EQ(Content("Resource\\loose.dat"), "none");
    EXPECT_EQ(LogText(), ArchiveLogText(LogNotInArchive));
    // Content closes every handle it opens, so none remain in the table.
    EXPECT_EQ(HandleTable.used, 0);

    // Without an archive the loose files are plain files, read in whole blocks.
    WriteBytes("Loose/data.bin", std::vector<uint8_t>(25, 7));
    StreamHandle handle = StreamOpen("Loose\\data.bin", 0, 1, 0);
    ASSERT_NE(handle, 0u);
    char buffer[30];
    // Asking for three blocks of 10 from 25 bytes returns 2 whole blocks. The 5 bytes left over
    // are not handed out as a partial block.
    EXPECT_EQ(StreamRead(buffer, 10, 3, handle), 2u);
    EXPECT_EQ(StreamRead(buffer, 10, 1, handle), 0u);
    // After that short read the end flag is -1.
    EXPECT_EQ(StreamEof(handle), -1);
    EXPECT_EQ(StreamSeek(handle, 20, 0), 0);
    // Seeking back inside the file clears the end flag.
    EXPECT_EQ(StreamEof(handle), 0);
    // With a block size of 1, the 5 remaining bytes come back.
    EXPECT_EQ(StreamRead(buffer, 1, 30, handle), 5u);
    StreamClose(handle);
}

TEST(ArchivePaths, TheCacheAnswersOnlyItsOwnFolder) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(Tree('A'), 3, kPackKeyString, "Zanthira"));
    WriteBytes("Resource2.vxa", PackTree(Tree('B'), 2, kPackKeyString, "Zanthira"));
    EXPECT_EQ(Content("Resource\\bg01.dat"), Marked('A', "bg"));
    // The cached prefix is the scratch path plus "/Resource", which adds 9 characters.
    EXPECT_EQ(ArchivePathCache.prefixLength, static_cast<int>(scratch.path.size() + 9));
    // Resource2 starts with the cached prefix, but the cache must not answer for it, so the second
    // archive is read.
    EXPECT_EQ(Content("Resource2\\bg01.dat"), Marked('B', "bg"));
    // Going back to a lower-case spelling reaches the first archive again.
    EXPECT_EQ(Content("resource\\bg01.dat"), Marked('A', "bg"));
    WriteBytes("Resource3/bg01.dat", {'C'});
    // Resource3 has no archive, so its loose file is read.
    EXPECT_EQ(Content("Resource3\\bg01.dat"), "C");
}

TEST(ArchivePaths, TheExtensionSetting) {
    ScratchFolder scratch;
    WriteBytes("Resource.DXA", PackTree(Tree('D'), 3, kPackKeyString, "Zanthira"));
    WriteBytes("Resource.vxa", PackTree(Tree('V'), 3, kPackKeyString, "Zanthira"));
    ResetFileLayer("Zanthira", nullptr);
    // With no extension given, the "DXA" archive is the one found.
    EXPECT_EQ(Content("Resource\\bg01.dat"), Marked('D', "bg"));
    ResetFileLayer("Zanthira", "vxa");
    EXPECT_EQ(Content("Resource\\bg01.dat"), Marked('V', "bg"));
    ResetFileLayer("Zanthira", std::string(64, 'x').c_str());  // too long: back to "DXA"
    EXPECT_EQ(Content("Resource\\bg01.dat"), Marked('D', "bg"));
}

TEST(ArchivePaths, ArchivesBesideOrAboveTheWorkingDirectoryAreIgnored) {
    ScratchFolder scratch;
    // game.vxa beside the game folder would hold every path of it; the scan starts below.
    WriteBytes("game.vxa", PackTree({{"Resource/bg01.dat", {'P'}}, {"bare.dat", {'P'}}}, 3, kPackKeyString, "Zanthira"));
    WriteBytes("game/Resource/bg01.dat", {'G'});
    WriteBytes("game/bare.dat", {'G'});
    std::filesystem::current_path(scratch.path + "/game");
    EXPECT_EQ(Content("Resource\\bg01.dat"), "G");
    EXPECT_EQ(Content("bare.dat"), "G");
    // A path that climbs out of the game folder and back in still reads the loose file.
    EXPECT_EQ(Content("..\\game\\bare.dat"), "G");
    // No archive was opened during any of these reads.
    EXPECT_EQ(ArchiveTable.used, 0);
    std::filesystem::current_path(scratch.path);
}

TEST(ArchivePaths, TwoByteNamesWhoseSecondByteLooksLikeASeparator) {
    ScratchFolder scratch;
    const std::string name = "\x95\x5C\x81\x5C.dat";  // GBK pairs whose second byte is "\\"
    WriteBytes("Resource.vxa", PackTree({{"SE/" + name, {'A'}}}, 3, kPackKeyString, "Zanthira"));
    // The second byte of each pair equals the backslash, and it must not be taken for a separator.
    // The lower-case "se" folder still matches.
    EXPECT_EQ(Content("Resource\\SE\\" + name), "A");
    EXPECT_EQ(Content("Resource\\se/" + name), "A");
    WriteBytes("Loose/\x95\x5C.dat", {'L'});
    // The loose path conversion also leaves the pair's second byte alone.
    EXPECT_EQ(Content("Loose\\\x95\x5C.dat"), "L");
}

TEST(ArchivePaths, AnInstallFolderWithUtf8Bytes) {
    ScratchFolder scratch;
    std::string folder = scratch.path + "/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0 Zanthira";
    MakeFolders(folder);
    std::filesystem::current_path(folder);
    WriteBytes("Resource.vxa", PackTree(Tree('U'), 3, kPackKeyString, "Zanthira"));
    // The archive is found under an install folder whose name holds non-ASCII bytes.
    EXPECT_EQ(Content("Resource\\SE\\hit.wav"), Marked('U', "hit"));
    std::filesystem::current_path(scratch.path);
}

TEST(ArchivePaths, The513thOpenFailsAndAClosedSlotIsReused) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(Tree('A'), 3, kPackKeyString, "Zanthira"));
    std::vector<StreamHandle> handles;
    for (int i = 0; i < 512; i++) {
        // The opens alternate between two entries of one archive until all 512 slots are filled.
        StreamHandle handle = StreamOpen(i % 2 ? "Resource\\bg01.dat" : "Resource\\SE\\hit.wav", 0, 1, 0);
        ASSERT_NE(handle, 0u) << i;
        handles.push_back(handle);
    }
    // Each handle is a fixed base plus its slot index, so slot 511 gives 0xF00001FF.
    EXPECT_EQ(handles[0], 0xF0000000u);
    EXPECT_EQ(handles[511], 0xF00001FFu);
    // The 513th open fails, and it writes only the table-full log line.
    EXPECT_EQ(StreamOpen("Resource\\bg01.dat", 0, 1, 0), 0u);
    EXPECT_EQ(LogText(), ArchiveLogText(LogHandleTableFull));
    EXPECT_EQ(StreamClose(handles[100]), 0);
    EXPECT_EQ(StreamClose(handles[100]), -1);  // its slot is empty now
    EXPECT_EQ(StreamTell(handles[100]), -1);
    // The next open takes the freed slot 100 and returns the same handle as before.
    EXPECT_EQ(StreamOpen("Resource\\bg01.dat", 0, 1, 0), handles[100]);
    // The 511 handles still open plus the new one hold 512 references to the one archive.
    EXPECT_EQ(ArchiveTable.slots[0]->referenceCount, 512u);
    for (StreamHandle handle : handles) StreamClose(handle);
    EXPECT_EQ(ArchiveTable.slots[0]->referenceCount, 0u);
    EXPECT_EQ(StreamTell(0xF0000200u), -1);  // slot 512 does not exist
}

TEST(ArchivePaths, DirectoryAndFindSlots) {
    ScratchFolder scratch;
    WriteBytes("Resource.vxa", PackTree(Tree('A'), 3, kPackKeyString, "Zanthira"));
    char directory[256];
    // GetDirectory reports the process's working directory.
    ASSERT_EQ(StreamFunctions.GetDirectory(directory), 0);
    EXPECT_EQ(std::string(directory), scratch.path);
    // Changing to a folder that does not exist fails with -1.
    EXPECT_EQ(StreamFunctions.ChangeDirectory("no such folder"), -1);
    MakeFolders("sub");
    EXPECT_EQ(StreamFunctions.ChangeDirectory("sub"), 0);
    EXPECT_EQ(std::filesystem::current_path().string(), scratch.path + "/sub");
    // The ".." here returns to the scratch folder for the finds that follow.
    EXPECT_EQ(StreamFunctions.ChangeDirectory(".."), 0);

    FindInfo info;
    std::vector<std::string> names;
    int64_t find = StreamFunctions.FindFirst("Resource\\SE\\*", &info);
    ASSERT_NE(find, -1);
    do {
        names.push_back(info.name);
    } while (StreamFunctions.FindNext(find, &info) == 0);
    EXPECT_EQ(StreamFunctions.FindClose(find), 0);
    // Listing a folder inside the archive yields "." and ".." first, then the entries.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "hit.wav", "jump.wav"}));

    // The folder name and the extension pattern match regardless of case. Only bg01.dat matches,
    // with its three bytes as the size and no directory flag.
    find = StreamFunctions.FindFirst("resource\\*.DAT", &info);
    ASSERT_NE(find, -1);
    EXPECT_STREQ(info.name, "bg01.dat");
    EXPECT_EQ(info.size, 3);
    EXPECT_EQ(info.directory, 0);
    EXPECT_EQ(StreamFunctions.FindNext(find, &info), -1);
    StreamFunctions.FindClose(find);
    // A pattern that matches nothing fails at FindFirst itself.
    EXPECT_EQ(StreamFunctions.FindFirst("Resource\\*.none", &info), -1);

    WriteBytes("Plain/b.rep", {1});
    WriteBytes("Plain/a.rep", {1, 2});
    find = StreamFunctions.FindFirst("Plain\\*.rep", &info);
    ASSERT_NE(find, -1);
    // a.rep is reported first even though it was written second.
    EXPECT_STREQ(info.name, "a.rep");
    EXPECT_EQ(info.size, 2);
    ASSERT_EQ(StreamFunctions.FindNext(find, &info), 0);
    EXPECT_STREQ(info.name, "b.rep");
    EXPECT_EQ(StreamFunctions.FindNext(find, &info), -1);
    StreamFunctions.FindClose(find);
    EXPECT_EQ(ArchiveTable.slots[0]->referenceCount, 0u);  // finds give their references back
}

}  // namespace

// The log lines are the GBK bytes the kit's log has always held.
TEST(ArchiveLog, LinesAreTheirGbkBytes) {
    // Each entry is the exact byte string expected for one log line, in ArchiveLogLine order. The
    // comment above each entry names its line.
    static const char* const bytes[ArchiveLogLineCount] = {
        // LogHandleTableFull
        "\xCD\xAC\x95\x72\xA4\xCB\xE9\x5F\xA4\xB1\xA4\xEB\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB"
        "\xA4\xCE\xCA\xFD\xA4\xAC\xCF\xDE\xBD\xE7\xA4\xF2\xB3\xAC\xA4\xA8\xA4\xDE\xA4\xB7"
        "\xA4\xBF\x0A",
        // LogNoHandleMemory
        "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xCE\xC7\xE9\x88\xF3\xA4\xF2\xB8\xF1\xBC\x7B"
        "\xA4\xB9\xA4\xEB\xA5\xE1\xA5\xE2\xA5\xEA\xA4\xCE\xB4\x5F\xB1\xA3\xA4\xCB\xCA\xA7"
        "\x94\xA1\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\x0A",
        // LogNotInArchive
        "\xA3\xC4\xA3\xD8\xA3\xC1\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xCE\xD6\xD0\xA4\xCB"
        "\xD6\xB8\xB6\xA8\xA4\xCE\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xCF\xD2\x8A\xA4\xC4"
        "\xA4\xAB\xA4\xEA\xA4\xDE\xA4\xBB\xA4\xF3\xA4\xC7\xA4\xB7\xA4\xBF\x0A",
        // LogNoCacheMemory
        "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xD5\x69\xA4\xDF\xDE\x7A\xA4\xDF\xA5\xAD\xA5\xE3"
        "\xA5\xC3\xA5\xB7\xA5\xE5\xD3\xC3\xA5\xE1\xA5\xE2\xA5\xEA\xA4\xCE\xB4\x5F\xB1\xA3"
        "\xA4\xCB\xCA\xA7\x94\xA1\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\x0A",
        // LogNoWorkerThread
        "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA5\xA2\xA5\xAF\xA5\xBB\xA5\xB9\x8C\x9F\xD3\xC3"
        "\xA5\xB9\xA5\xEC\xA5\xC3\xA5\xC9\xA4\xCE\xD7\xF7\xB3\xC9\xA4\xCB\xCA\xA7\x94\xA1"
        "\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\x0A",
        // LogWorkerOpenFailed
        "\xA5\xD5\xA5\xA1\xA5\xA4\xA5\xEB\xA4\xCE\xA5\xAA\xA1\xAA\xA5\xD7\xA5\xF3\xA4\xCB"
        "\xCA\xA7\x94\xA1\xA4\xB7\xA4\xDE\xA4\xB7\xA4\xBF\x0A",
    };
    // When a line fails, the message adds its readable UTF-8 form.
    for (int i = 0; i < ArchiveLogLineCount; ++i)
        EXPECT_STREQ(ArchiveLogText(static_cast<ArchiveLogLine>(i)), bytes[i]) << ArchiveLogLinesUtf8[i];
}
