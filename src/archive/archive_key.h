// The archive key: the per-position transform, the default fill byte and the
// fallback byte, and the scrambling itself. Shared by the reader and the packer,
// which must agree on every value here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int kArchiveKeySize = 12;
// Fill byte of a key built with no key string.
constexpr uint8_t kArchiveKeyDefaultFill = 0xAA;
// Byte of the fallback key; it is used without the transform, so an archive
// scrambled with it is not scrambled at all.
constexpr uint8_t kArchiveKeyFallbackByte = 0x00;

inline uint8_t TransformArchiveKeyByte(uint8_t raw, int position) {
    int turn = (position % 7) + 1;
    uint8_t rotated = static_cast<uint8_t>((raw << turn) | (raw >> (8 - turn)));
    return static_cast<uint8_t>(rotated ^ ((0x5A + 17 * position) & 0xFF));
}

// keyString: none or empty for no key string; only its first 12 bytes count.
inline void CreateArchiveKey(const char* keyString, uint8_t key[kArchiveKeySize]) {
    size_t length = keyString ? std::strlen(keyString) : 0;
    if (length > kArchiveKeySize) length = kArchiveKeySize;
    if (length == 0) {
        std::memset(key, kArchiveKeyDefaultFill, kArchiveKeySize);
    } else {
        // Whole copies while they fit, then the string's first bytes for the rest.
        size_t at = 0;
        while (at + length <= kArchiveKeySize) {
            std::memcpy(key + at, keyString, length);
            at += length;
        }
        std::memcpy(key + at, keyString, kArchiveKeySize - at);
    }
    for (int i = 0; i < kArchiveKeySize; i++) key[i] = TransformArchiveKeyByte(key[i], i);
}

inline void CreateFallbackArchiveKey(uint8_t key[kArchiveKeySize]) {
    std::memset(key, kArchiveKeyFallbackByte, kArchiveKeySize);
}

// XORs byte i of buffer with key[(offset + i) mod 12]; applying it twice restores
// the bytes. Whole 12-byte runs go as three 32-bit words.
inline void ApplyArchiveKey(void* buffer, size_t count, uint64_t offset, const uint8_t key[kArchiveKeySize]) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t k = static_cast<size_t>(offset % kArchiveKeySize);
    size_t i = 0;
    while (i < count && k != 0) {
        bytes[i++] ^= key[k];
        k = (k + 1) % kArchiveKeySize;
    }
    uint32_t words[3];
    std::memcpy(words, key, sizeof(words));
    for (; i + kArchiveKeySize <= count; i += kArchiveKeySize) {
        uint32_t run[3];
        std::memcpy(run, bytes + i, sizeof(run));
        run[0] ^= words[0];
        run[1] ^= words[1];
        run[2] ^= words[2];
        std::memcpy(bytes + i, run, sizeof(run));
    }
    for (k = 0; i < count; i++, k++) bytes[i] ^= key[k];
}
