// Plain files (direct and worker mode, with and without the read-ahead cache) and
// memory streams: whole-block reads, end flags, seeks, sharing, and the worker's life.
#include <gtest/gtest.h>


#include <random>
#include <string>
#include <thread>
#include <vector>

#include "archive/plain_file.h"
#include "archive_support.h"

namespace {

// A memory stream's handle is its own pointer value, and MemoryStreamInterface takes it in that
// form.
StreamHandle AsHandle(MemoryStream* stream) { return reinterpret_cast<uintptr_t>(stream); }

TEST(PlainFile, WholeBlocksEndFlagAndSeeksInEveryMode) {
    ScratchFolder scratch;
    std::vector<uint8_t> bytes = SeededBytes(1, 25, 0);
    WriteBytes("Data/file.bin", bytes);
    for (int mode = 0; mode < 3; mode++) {  // direct, worker, worker with cache
        SCOPED_TRACE(mode);
        // The second argument turns on the cache and the last one asks for a worker. Mode 2 still
        // runs in thread mode, as the next check shows.
        PlainFile* file = OpenPlainFile("Data\\file.bin", mode == 2, 1, mode == 1);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->threadMode, mode > 0 ? 1u : 0u);
        uint8_t buffer[30] = {};
        size_t got = ReadPlainFile(buffer, 10, 3, file);
        // In the worker modes a read may still be running on the worker. The loop spins on
        // IdleCheck until the buffer is filled, before the buffer is checked.
        while (!IdleCheckPlainFile(file)) {
        }
        EXPECT_EQ(got, 2u);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 20), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
        EXPECT_EQ(ReadPlainFile(buffer, 10, 1, file), 0u);  // 5 bytes are left, less than a block
        EXPECT_EQ(EofPlainFile(file), -1);
        EXPECT_EQ(TellPlainFile(file), 20);
        // Origin 2 counts from the end, so the position becomes 25 + 10 = 35. Being past the end
        // is allowed and clears the end flag until the next read.
        EXPECT_EQ(SeekPlainFile(file, 10, 2), 0);  // past the end is accepted
        EXPECT_EQ(EofPlainFile(file), 0);
        EXPECT_EQ(ReadPlainFile(buffer, 1, 1, file), 0u);
        EXPECT_EQ(EofPlainFile(file), -1);
        // Origin 1 counts from the current position, so 35 - 30 = 5.
        EXPECT_EQ(SeekPlainFile(file, -30, 1), 0);
        EXPECT_EQ(TellPlainFile(file), 5);
        // From 5, a move of -6 would reach -1, so the seek is refused.
        EXPECT_EQ(SeekPlainFile(file, -6, 1), -1);  // before the start: refused, nothing moves
        EXPECT_EQ(TellPlainFile(file), 5);
        EXPECT_EQ(SeekPlainFile(file, INT64_MAX, 1), -1);  // beyond what a file may hold
        EXPECT_EQ(SeekPlainFile(file, INT64_MIN, 2), -1);
        EXPECT_EQ(TellPlainFile(file), 5);
        got = ReadPlainFile(buffer, 1, 30, file);
        while (!IdleCheckPlainFile(file)) {
        }
        EXPECT_EQ(got, 20u);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 20), std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
        // A block size of zero reads nothing.
        EXPECT_EQ(ReadPlainFile(buffer, 0, 5, file), 0u);
        ClosePlainFile(file);
    }
    WriteBytes("empty.bin", {});
    PlainFile* empty = OpenPlainFile("empty.bin", 0, 1, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 0u);
    uint8_t byte;
    EXPECT_EQ(ReadPlainFile(&byte, 1, 1, empty), 0u);
    EXPECT_EQ(EofPlainFile(empty), -1);
    ClosePlainFile(empty);
    // A missing file gives a null file.
    EXPECT_EQ(OpenPlainFile("missing.bin", 0, 1, 0), nullptr);
    EXPECT_EQ(OpenPlainFile("Data", 0, 1, 0), nullptr);  // a folder is no file
}

TEST(PlainFile, AWorkerHoldsItsFileAloneAndEndsWithTheClose) {
    ScratchFolder scratch;
    WriteBytes("archive.bin", SeededBytes(2, 1000, 0));
    int threadsBefore = ThreadCount();
    // Opening in worker mode starts exactly one thread.
    PlainFile* worker = OpenPlainFile("archive.bin", 0, 1, 1);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1);
    // While the worker holds the file, any other open of it is refused, in either mode and also
    // when the name is spelled in capitals.
    EXPECT_EQ(OpenPlainFile("archive.bin", 0, 1, 0), nullptr);
    EXPECT_EQ(OpenPlainFile("ARCHIVE.BIN", 0, 1, 1), nullptr);
    EXPECT_EQ(LogText(), "");  // refused at the first step: nothing logged
    ClosePlainFile(worker);
    // The worker's thread ends after the close. The count is read once it settles, because the
    // thread may take a moment to stop.
    EXPECT_EQ(ThreadCountOnceSettled(threadsBefore), threadsBefore);
    PlainFile* again = OpenPlainFile("archive.bin", 0, 1, 0);
    EXPECT_NE(again, nullptr);
    ClosePlainFile(again);
}

TEST(PlainFile, TheReadAheadCacheServesTheSameBytes) {
    ScratchFolder scratch;
    std::vector<uint8_t> bytes = SeededBytes(3, 600000, 0);
    WriteBytes("big.bin", bytes);
    // This file uses the cache, passed as the second argument, without asking for a worker.
    PlainFile* file = OpenPlainFile("big.bin", 1, 1, 0);
    ASSERT_NE(file, nullptr);
    std::mt19937 random(3);
    std::vector<uint8_t> buffer;
    for (int step = 0; step < 60; step++) {
        if (step % 10 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(120));  // lets the cache fill
        if (step % 7 == 6) {
            // Seeks to random positions make the cache serve both ahead of the last read and away
            // from it.
            ASSERT_EQ(SeekPlainFile(file, random() % bytes.size(), 0), 0);
        }
        size_t at = static_cast<size_t>(TellPlainFile(file));
        buffer.assign(1 + random() % 50000, 0);
        size_t got = ReadPlainFile(buffer.data(), 1, buffer.size(), file);
        // Each read returns the amount requested, or whatever remains up to the end of the file.
        ASSERT_EQ(got, std::min(buffer.size(), bytes.size() - at));
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, bytes.begin() + at)) << "step " << step;
    }
    ClosePlainFile(file);
}

TEST(MemoryStream, WholeBlocksThenTheRestAsOneBlock) {
    std::vector<uint8_t> bytes = SeededBytes(4, 25, 0);
    MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
    ASSERT_NE(stream, nullptr);
    StreamHandle handle = AsHandle(stream);
    const StreamInterface& io = MemoryStreamInterface;
    uint8_t buffer[30] = {};
    // As with a plain file, 25 bytes read in blocks of 10 give 2 whole blocks.
    EXPECT_EQ(io.Read(buffer, 10, 3, handle), 2u);
    EXPECT_EQ(io.Read(buffer, 10, 0, handle), 0u);
    // Unlike a plain file, a memory stream hands out the 5-byte remainder as one block.
    EXPECT_EQ(io.Read(buffer, 10, 1, handle), 1u);  // the last 5 bytes
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), std::vector<uint8_t>(bytes.begin() + 20, bytes.end()));
    // The end flag stays 0 after reading the last bytes and turns 1 only when a read finds
    // nothing.
    EXPECT_EQ(io.Eof(handle), 0);
    EXPECT_EQ(io.Read(buffer, 1, 1, handle), 0u);
    EXPECT_EQ(io.Eof(handle), 1);
    // Seeks are clamped to the range 0 to 25. A seek to 100 lands on 25, and -100 from the current
    // position lands on 0.
    EXPECT_EQ(io.Seek(handle, 100, 0), 0);
    EXPECT_EQ(io.Tell(handle), 25);
    EXPECT_EQ(io.Eof(handle), 0);
    EXPECT_EQ(io.Seek(handle, -100, 1), 0);
    EXPECT_EQ(io.Tell(handle), 0);
    // Origin 2 counts back from the size, so 25 - 5 = 20.
    EXPECT_EQ(io.Seek(handle, -5, 2), 0);
    EXPECT_EQ(io.Tell(handle), 20);
    EXPECT_EQ(io.Seek(handle, INT64_MAX, 1), 0);  // saturates instead of overflowing
    EXPECT_EQ(io.Tell(handle), 25);
    EXPECT_EQ(io.Seek(handle, INT64_MIN, 2), 0);
    EXPECT_EQ(io.Tell(handle), 0);
    // With no worker behind it, the stream is always idle.
    EXPECT_EQ(io.IdleCheck(handle), 1);
    EXPECT_EQ(io.Close(handle), 0);
}

}  // namespace
