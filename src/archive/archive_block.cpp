/*
 * Decodes one compressed block: a nine-byte head holding the decoded size, the block size and an
 * escape byte, then commands. Any byte but the escape is a literal. After the escape comes either
 * the escape again, which stands for a literal escape byte, or a code giving a length and one of
 * four distance modes for a back-reference into the output written so far.
 */
#include "archive/archive_format.h"

int64_t DecodeArchiveBlock(const uint8_t* block, size_t blockBytes, uint8_t* output, size_t outputSize) {
    if (!block || blockBytes < 8) return -1;
    uint32_t decodedSize = ReadLe32(block);
    // Only the first eight bytes are needed, so a caller can size its output buffer before the
    // block is read in full.
    if (!output) return decodedSize;
    if (blockBytes < kArchiveBlockHeadSize) return -1;
    uint32_t blockSize = ReadLe32(block + 4);
    if (blockSize < kArchiveBlockHeadSize || blockSize > blockBytes || decodedSize > outputSize) return -1;

    const uint8_t escape = block[8];
    const uint8_t* in = block + kArchiveBlockHeadSize;
    const uint8_t* end = block + blockSize;
    size_t written = 0;
    uint64_t lastDistance = 0;  // 0: no back-reference yet
    while (in < end) {
        uint8_t b = *in++;
        if (b != escape) {
            if (written >= decodedSize) return -1;
            output[written++] = b;
            continue;
        }
        if (in >= end) return -1;
        uint8_t c = *in++;
        if (c == escape) {
            if (written >= decodedSize) return -1;
            output[written++] = escape;
            continue;
        }
        // Codes above the escape are stored one higher. Example: escape 0x10 and code 0x19 give c
        // 0x18, so the length is 3 + 4 = 7, with no extension byte and distance mode 0.
        if (c > escape) c--;
        uint32_t length = c >> 3;
        if (c & 0x04) {
            if (in >= end) return -1;
            length |= static_cast<uint32_t>(*in++) << 5;
        }
        length += 4;
        uint64_t distance;
        switch (c & 0x03) {
        case 0:
            if (end - in < 1) return -1;
            distance = in[0];
            in += 1;
            break;
        case 1:
            if (end - in < 2) return -1;
            distance = ReadLe16(in);
            in += 2;
            break;
        case 2:
            if (end - in < 3) return -1;
            distance = ReadLe16(in) | (static_cast<uint32_t>(in[2]) << 16);
            in += 3;
            break;
        default:
            // The previous back-reference's distance, plus 1 below.
            if (lastDistance == 0) return -1;
            distance = lastDistance;
            break;
        }
        // Stored distances are one less than the real one, so a stored 0 copies from the byte
        // written last.
        distance += 1;
        lastDistance = distance;
        if (distance > written || length > decodedSize - written) return -1;
        // Byte by byte, so a distance shorter than the length repeats the last bytes.
        uint8_t* to = output + written;
        const uint8_t* from = to - distance;
        if (distance >= length) {
            std::memcpy(to, from, length);
        } else {
            for (uint32_t i = 0; i < length; i++) to[i] = from[i];
        }
        written += length;
    }
    // Output that stops short of the head's size is treated as corrupt, just like output that
    // would run past it.
    if (written != decodedSize) return -1;
    return decodedSize;
}
