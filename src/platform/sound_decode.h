// Sound file decoding for the mixer: tells WAVE, Ogg Vorbis and MP3 apart by their
// bytes and turns them into 44,100 Hz stereo 16-bit frames, whole or piece by piece.
// Works on bytes already in memory; never touches the file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kMixRate = 44100;

// Longest sound decoded whole at load (about 25 minutes): a file claiming a tiny
// sample rate must not blow up into gigabytes of frames.
constexpr std::size_t kMaxDecodedFrames = std::size_t(1) << 26;

enum SoundFormat { kSoundUnknown = 0, kSoundWave, kSoundVorbis, kSoundMp3 };

SoundFormat DetectSoundFormat(const uint8_t* data, std::size_t size);

// One decoding pass over a file in memory. The bytes must outlive the decoder.
struct SoundDecoder;

// nullptr when the bytes are no playable sound of a known format.
SoundDecoder* OpenSoundDecoder(const uint8_t* data, std::size_t size);
void CloseSoundDecoder(SoundDecoder* decoder);
// Writes up to `frames` stereo frames (L, R) at 44,100 Hz; fewer means the end was reached.
// Works in the decoder's own buffers (the resampler's settle after its first blocks),
// so the audio thread can call it.
int ReadSoundDecoder(SoundDecoder* decoder, int16_t* out, int frames);
// True once the last frame has been read.
bool SoundDecoderFinished(const SoundDecoder* decoder);
// Back to the first frame; false when the decoder cannot seek.
bool RewindSoundDecoder(SoundDecoder* decoder);

// The whole file as 44,100 Hz stereo frames; false on an unknown or broken file,
// an empty one, or one longer than kMaxDecodedFrames.
bool DecodeSoundFile(const uint8_t* data, std::size_t size, std::vector<int16_t>* out);

}  // namespace platform
