// Sound decoders over bytes in memory: our own WAVE reader, vorbisfile and libmpg123,
// all feeding soxr's band-limited resampler to 44,100 Hz stereo (files already at
// 44,100 Hz pass through untouched).
#include "platform/sound_decode.h"

#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <mpg123.h>
#include <soxr.h>
#include <vorbis/vorbisfile.h>

namespace platform {

namespace {

// Sample rates above this are refused by all three openers. A chunk holds up to 4096 stereo
// frames; the same array holds twice as many mono ones.
constexpr int kMaxSourceRate = 1000000;
constexpr int kChunkFrames = 4096;

// Little-endian. The top byte is widened first so that shifting it by 24 never reaches an int's
// sign bit. Example: 10 00 00 00 gives 16.
uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// ---------------------------------------------------------------- WAVE

struct WaveInfo {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::size_t dataOffset = 0;
    std::size_t frames = 0;
};

// Needs 12 bytes: "RIFF", a size, then "WAVE". Both format detection and the parser rely on it.
bool IsRiffWave(const uint8_t* data, std::size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

// Walks the chunks; every size is held against the bytes really there. A data chunk
// cut short by the end of the file keeps the whole frames it has.
bool ParseWave(const uint8_t* data, std::size_t size, WaveInfo* info) {
    if (!IsRiffWave(data, size)) return false;
    std::size_t end = size;
    // The walk ends at the declared RIFF end (size field plus its 8-byte header) or the real end,
    // whichever is first. Example: a size field of 100 in a 200-byte file gives end 108, and the
    // trailing bytes are ignored.
    const uint64_t riffEnd = uint64_t(ReadLe32(data + 4)) + 8;
    if (riffEnd < end) end = static_cast<std::size_t>(riffEnd);

    bool haveFormat = false, haveData = false;
    int tag = 0, blockAlign = 0;
    std::size_t dataBytes = 0;
    std::size_t pos = 12;
    // Each chunk header needs 8 bytes. The walk stops as soon as both fmt and data are found, so
    // later chunks are never read.
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        const uint8_t* chunk = data + pos;
        const std::size_t body = pos + 8;
        const std::size_t chunkSize = ReadLe32(chunk + 4);
        const std::size_t room = end - body;
        if (std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            info->dataOffset = body;
            // A data chunk longer than the file is cut to what is there. Nothing after it can be
            // located, so the walk stops, and a fmt chunk placed after a cut data chunk is never
            // found.
            dataBytes = chunkSize < room ? chunkSize : room;
            if (chunkSize > room) break;
        } else {
            // Any other chunk that runs past the end rejects the file.
            if (chunkSize > room) return false;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                // The body offsets are tag 0, channels 2, rate 4, block align 12 and bits 14, each
                // plus the 8-byte chunk header.
                if (chunkSize < 16) return false;
                tag = ReadLe16(chunk + 8);
                info->channels = ReadLe16(chunk + 10);
                const uint32_t rate = ReadLe32(chunk + 12);
                blockAlign = ReadLe16(chunk + 20);
                info->bits = ReadLe16(chunk + 22);
                if (rate == 0 || rate > kMaxSourceRate) return false;
                info->rate = static_cast<int>(rate);
                // WAVE_FORMAT_EXTENSIBLE carrying plain PCM.
                if (tag == 0xFFFE) {
                    // The extensible form needs a 40-byte body, and its sub-format's first two
                    // bytes (body offset 24) must say PCM. After that it is treated as tag 1.
                    if (chunkSize < 40 || ReadLe16(chunk + 8 + 24) != 1) return false;
                    tag = 1;
                }
                haveFormat = true;
            }
        }
        // Chunk bodies are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat || !haveData) return false;
    if (tag != 1) return false;
    if (info->channels < 1 || info->channels > 2) return false;
    if (info->bits != 8 && info->bits != 16) return false;
    // The block align must be exactly one frame. Example: stereo at 16 bits gives 4.
    if (blockAlign != info->channels * info->bits / 8) return false;
    // Trailing partial frames are dropped. Example: 1003 data bytes at block align 4 give 250
    // frames.
    info->frames = dataBytes / static_cast<std::size_t>(blockAlign);
    return true;
}

// ---------------------------------------------------------------- MP3 frame headers

// Length in bytes of the MPEG audio frame whose header is at p, or 0 when it is none.
int MpegFrameLength(const uint8_t* p) {
    // Rates are indexed by the header's version field, then its rate index; row 1 is the reserved
    // version. Bitrates, in kbit/s, use table 0 for version 1 and table 1 for versions 2 and 2.5,
    // then the layer and the bitrate index.
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    const uint32_t h = (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    // The top 11 bits must all be set (frame sync).
    if ((h & 0xFFE00000u) != 0xFFE00000u) return 0;
    const int version = (h >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layerBits = (h >> 17) & 3;  // 3: I, 2: II, 1: III
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    const int padding = (h >> 9) & 1;
    // Reserved or unusable field values mean no frame: the version, the layer, bitrate indexes 0
    // and 15, rate index 3, and emphasis 2.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 || (h & 3) == 2)
        return 0;
    const int layer = 4 - layerBits;
    const int rate = kRates[version][rateIndex];
    const int bitrate = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    if (layer == 1) return (12 * bitrate / rate + padding) * 4;
    // Layer III at versions 2 and 2.5 uses half the multiplier.
    if (layer == 3 && version != 3) return 72 * bitrate / rate + padding;
    return 144 * bitrate / rate + padding;
}

// An MP3 has no magic of its own: after an optional ID3v2 tag there must be a frame
// header, followed by another one (or by the end of the file).
bool LooksLikeMp3(const uint8_t* data, std::size_t size) {
    std::size_t pos = 0;
    // An ID3v2 size is four 7-bit bytes, so any high bit makes the tag invalid. Example: 00 00 02
    // 01 gives 257, so the audio starts at 267. Flag 0x10 adds a 10-byte footer.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        if ((data[6] | data[7] | data[8] | data[9]) & 0x80) return false;
        std::size_t tag = 10 + ((std::size_t(data[6]) << 21) | (data[7] << 14) | (data[8] << 7) | data[9]);
        if (data[5] & 0x10) tag += 10;
        if (tag > size) return false;
        pos = tag;
    }
    if (pos + 4 > size) return false;
    const int length = MpegFrameLength(data + pos);
    // This rejects non-headers (length 0) and frames too short to hold their own header.
    if (length < 4) return false;
    const std::size_t next = pos + static_cast<std::size_t>(length);
    // A single frame that fills the file exactly is accepted. Otherwise a second valid header must
    // follow, which makes a chance sync match unlikely.
    if (next == size) return true;
    return next + 4 <= size && MpegFrameLength(data + next) != 0;
}

// ---------------------------------------------------------------- memory readers for the libraries

struct MemoryCursor {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};

// Reads are clamped to what is left, and 0 means the end. pos never passes size, because
// MemorySeek refuses targets beyond it.
std::size_t MemoryRead(MemoryCursor* m, void* out, std::size_t bytes) {
    const std::size_t left = m->size - m->pos;
    if (bytes > left) bytes = left;
    std::memcpy(out, m->data + m->pos, bytes);
    m->pos += bytes;
    return bytes;
}

// The origin follows stdio. A target outside 0..size is refused and pos is left unchanged; seeking
// exactly to the end is allowed.
bool MemorySeek(MemoryCursor* m, int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(m->pos);
    else if (whence == SEEK_END) base = static_cast<int64_t>(m->size);
    else if (whence != SEEK_SET) return false;
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(m->size)) return false;
    m->pos = static_cast<std::size_t>(target);
    return true;
}

// vorbisfile counts whole items, so bytes are divided by the item size. A size of 0 returns early
// and avoids the division.
size_t VorbisRead(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return MemoryRead(static_cast<MemoryCursor*>(source), ptr, size * count) / size;
}
// vorbisfile expects 0 on success and -1 on failure.
int VorbisSeek(void* source, ogg_int64_t offset, int whence) {
    return MemorySeek(static_cast<MemoryCursor*>(source), offset, whence) ? 0 : -1;
}
long VorbisTell(void* source) { return static_cast<long>(static_cast<MemoryCursor*>(source)->pos); }

ssize_t Mp3Read(void* source, void* out, size_t bytes) {
    return static_cast<ssize_t>(MemoryRead(static_cast<MemoryCursor*>(source), out, bytes));
}
// mpg123 expects the new position, or -1.
off_t Mp3Seek(void* source, off_t offset, int whence) {
    MemoryCursor* m = static_cast<MemoryCursor*>(source);
    if (!MemorySeek(m, offset, whence)) return -1;
    return static_cast<off_t>(m->pos);
}

// Makes mpg123_init run once per process, even when decoders open on several threads.
std::once_flag mpg123Once;

}  // namespace

// ---------------------------------------------------------------- the decoder

struct SoundDecoder {
    SoundFormat format = kSoundUnknown;
    MemoryCursor memory;
    int channels = 0;
    int rate = 0;

    WaveInfo wave;
    // Index of the next WAVE frame to copy into chunk.
    std::size_t waveNext = 0;

    OggVorbis_File vorbis;
    bool vorbisOpen = false;
    // The Vorbis link being played. A new link is accepted only if it keeps the channels and rate.
    int vorbisSection = 0;

    mpg123_handle* mp3 = nullptr;

    // Source frames at the file's rate, interleaved by its channel count.
    int16_t chunk[kChunkFrames * 2];
    int chunkFrames = 0;
    int chunkPos = 0;
    // Set once a fill gives nothing. FillChunk then returns false until a rewind.
    bool sourceEnded = false;

    // Null when the file is at the mixer's rate already. Works in the file's channel count.
    soxr_t resampler = nullptr;
    int16_t resampled[kChunkFrames * 2];
    // One frame taken out early to learn whether the flushed filter had any left.
    int16_t pending[2] = {0, 0};
    bool hasPending = false;
    // Set once no further output can come. ReadSoundDecoder then returns 0.
    bool finished = false;
};

namespace {

// Copies up to one chunk of frames and returns 0 at the end. Unsigned 8-bit samples centred on 128
// are scaled by 256: 255 becomes 32512 and 0 becomes -32768.
int FillWaveChunk(SoundDecoder* d) {
    const WaveInfo& w = d->wave;
    std::size_t frames = w.frames - d->waveNext;
    if (frames > kChunkFrames) frames = kChunkFrames;
    const int bytesPerSample = w.bits / 8;
    const uint8_t* src = d->memory.data + w.dataOffset + d->waveNext * w.channels * bytesPerSample;
    const std::size_t samples = frames * w.channels;
    for (std::size_t i = 0; i < samples; ++i) {
        if (bytesPerSample == 1) d->chunk[i] = static_cast<int16_t>((src[i] - 128) * 256);
        else d->chunk[i] = static_cast<int16_t>(ReadLe16(src + 2 * i));
    }
    d->waveNext += frames;
    return static_cast<int>(frames);
}

int FillVorbisChunk(SoundDecoder* d) {
    // A hole in the stream is skipped; a run of them ends the sound rather than spinning.
    for (int tries = 0; tries < 16; ++tries) {
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples, and gets back a byte count.
        const long bytes = ov_read(&d->vorbis, reinterpret_cast<char*>(d->chunk), sizeof d->chunk, 0, 2, 1, &section);
        if (bytes == OV_HOLE) continue;
        if (bytes <= 0) return 0;
        if (section != d->vorbisSection) {
            // A chained stream whose next link changes the layout: stop there.
            vorbis_info* vi = ov_info(&d->vorbis, section);
            if (!vi || vi->channels != d->channels || vi->rate != d->rate) return 0;
            d->vorbisSection = section;
        }
        // Bytes become frames: 2 bytes per sample times the channel count.
        return static_cast<int>(bytes / (2 * d->channels));
    }
    return 0;
}

int FillMp3Chunk(SoundDecoder* d) {
    for (int tries = 0; tries < 16; ++tries) {
        size_t done = 0;
        const int result = mpg123_read(d->mp3, reinterpret_cast<unsigned char*>(d->chunk), sizeof d->chunk, &done);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            // A mid-stream format change must keep the opening rate and channels, because the
            // resampler was built for them.
            if (mpg123_getformat(d->mp3, &rate, &channels, &encoding) != MPG123_OK || rate != d->rate ||
                channels != d->channels)
                return 0;
            // A format notice carrying no samples is read past.
            if (done == 0) continue;
        } else if (result != MPG123_OK && result != MPG123_DONE) {
            return 0;
        }
        // Done with nothing read is the end. OK with nothing read is retried, at most 16 times in
        // all.
        if (done == 0 && result == MPG123_DONE) return 0;
        if (done == 0) continue;
        return static_cast<int>(done / (2 * static_cast<size_t>(d->channels)));
    }
    return 0;
}

// Refills the chunk once it is used up; false when the source has no frames left.
bool FillChunk(SoundDecoder* d) {
    if (d->chunkPos < d->chunkFrames) return true;
    if (d->sourceEnded) return false;
    int got = 0;
    switch (d->format) {
        case kSoundWave: got = FillWaveChunk(d); break;
        case kSoundVorbis: got = FillVorbisChunk(d); break;
        case kSoundMp3: got = FillMp3Chunk(d); break;
        default: break;
    }
    d->chunkFrames = got > 0 ? got : 0;
    d->chunkPos = 0;
    if (got <= 0) d->sourceEnded = true;
    return got > 0;
}

// Mono is duplicated into both channels; stereo is copied as is.
void SpreadToStereo(const int16_t* source, int channels, int frames, int16_t* out) {
    if (channels == 2) {
        std::memcpy(out, source, sizeof(int16_t) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    for (int i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = source[i];
}

// 20-bit quality, linear phase (so the filter's delay is taken out and a file's first
// frame stays at time 0), no dither: the same bytes give the same frames on every run.
bool MakeResampler(SoundDecoder* d) {
    // A null resampler means pass-through; this is not a failure.
    if (d->rate == kMixRate) return true;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // The resampler runs on one thread.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    d->resampler = soxr_create(d->rate, kMixRate, static_cast<unsigned>(d->channels), &error, &io, &quality, &runtime);
    return error == nullptr && d->resampler != nullptr;
}

bool OpenWave(SoundDecoder* d) {
    if (!ParseWave(d->memory.data, d->memory.size, &d->wave)) return false;
    d->channels = d->wave.channels;
    d->rate = d->wave.rate;
    return true;
}

bool OpenVorbis(SoundDecoder* d) {
    // There is no close callback: the cursor's bytes belong to the caller, not the decoder.
    const ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
    if (ov_open_callbacks(&d->memory, &d->vorbis, nullptr, 0, callbacks) != 0) return false;
    d->vorbisOpen = true;
    vorbis_info* vi = ov_info(&d->vorbis, -1);
    // vorbisOpen is already set here, so CloseSoundDecoder still clears the stream when these
    // checks fail.
    if (!vi || vi->channels < 1 || vi->channels > 2 || vi->rate <= 0 || vi->rate > kMaxSourceRate) return false;
    d->channels = vi->channels;
    d->rate = static_cast<int>(vi->rate);
    d->vorbisSection = 0;
    return true;
}

bool OpenMp3(SoundDecoder* d) {
    std::call_once(mpg123Once, [] { mpg123_init(); });
    d->mp3 = mpg123_new(nullptr, nullptr);
    if (!d->mp3) return false;
    mpg123_param(d->mp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Every standard rate is allowed, in mono or stereo, but only as signed 16-bit. The encoding
    // check below then holds for any usable file.
    mpg123_format_none(d->mp3);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(d->mp3, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(d->mp3, Mp3Read, Mp3Seek, nullptr) != MPG123_OK) return false;
    if (mpg123_open_handle(d->mp3, &d->memory) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    // Learns the first format by reading the start of the stream through the cursor.
    if (mpg123_getformat(d->mp3, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2 || rate <= 0 || rate > kMaxSourceRate)
        return false;
    d->channels = channels;
    d->rate = static_cast<int>(rate);
    return true;
}

}  // namespace

// The checks run in order: RIFF/WAVE, then the "OggS" page magic, then the MP3 frame heuristic. A
// file detected as Vorbis can still fail to open.
SoundFormat DetectSoundFormat(const uint8_t* data, std::size_t size) {
    if (!data) return kSoundUnknown;
    if (IsRiffWave(data, size)) return kSoundWave;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return kSoundVorbis;
    if (LooksLikeMp3(data, size)) return kSoundMp3;
    return kSoundUnknown;
}

// The decoder keeps a pointer to `data`, so the bytes must outlive it until CloseSoundDecoder. Any
// failure while opening frees the partial decoder and returns null.
SoundDecoder* OpenSoundDecoder(const uint8_t* data, std::size_t size) {
    const SoundFormat format = DetectSoundFormat(data, size);
    if (format == kSoundUnknown) return nullptr;
    SoundDecoder* d = new SoundDecoder;
    d->format = format;
    d->memory.data = data;
    d->memory.size = size;
    bool ok = false;
    switch (format) {
        case kSoundWave: ok = OpenWave(d); break;
        case kSoundVorbis: ok = OpenVorbis(d); break;
        case kSoundMp3: ok = OpenMp3(d); break;
        default: break;
    }
    if (!ok || !MakeResampler(d)) {
        CloseSoundDecoder(d);
        return nullptr;
    }
    return d;
}

// Null is accepted. Each library handle is released only if it was opened.
void CloseSoundDecoder(SoundDecoder* d) {
    if (!d) return;
    if (d->vorbisOpen) ov_clear(&d->vorbis);
    if (d->mp3) {
        mpg123_close(d->mp3);
        mpg123_delete(d->mp3);
    }
    if (d->resampler) soxr_delete(d->resampler);
    delete d;
}

// Returns to the first frame and discards the chunk, the pending frame and the filter's history.
// It returns false when the seek or soxr_clear fails, or when the format is unknown.
bool RewindSoundDecoder(SoundDecoder* d) {
    bool ok = true;
    switch (d->format) {
        case kSoundWave: d->waveNext = 0; break;
        case kSoundVorbis:
            ok = ov_pcm_seek(&d->vorbis, 0) == 0;
            d->vorbisSection = 0;
            break;
        case kSoundMp3: ok = mpg123_seek(d->mp3, 0, SEEK_SET) >= 0; break;
        default: ok = false; break;
    }
    d->chunkFrames = d->chunkPos = 0;
    d->sourceEnded = false;
    d->finished = false;
    d->hasPending = false;
    if (d->resampler && soxr_clear(d->resampler) != nullptr) ok = false;
    return ok;
}

// Fills up to `frames` stereo frames at the mixer rate. A short count happens only once the
// decoder has finished.
int ReadSoundDecoder(SoundDecoder* d, int16_t* out, int frames) {
    int n = 0;
    int idle = 0;
    while (n < frames && !d->finished) {
        // A frame held back by the previous look-ahead goes out first.
        if (d->hasPending) {
            SpreadToStereo(d->pending, d->channels, 1, out + 2 * n);
            d->hasPending = false;
            ++n;
            continue;
        }
        const bool haveSource = FillChunk(d);
        int want = frames - n;
        // Same-rate files copy straight from the chunk. An empty source ends the decoder.
        if (!d->resampler) {
            if (!haveSource) {
                d->finished = true;
                break;
            }
            const int left = d->chunkFrames - d->chunkPos;
            const int take = left < want ? left : want;
            SpreadToStereo(d->chunk + d->chunkPos * d->channels, d->channels, take, out + 2 * n);
            d->chunkPos += take;
            n += take;
            continue;
        }
        // `want` is capped so that soxr's output fits the resampled buffer.
        if (want > kChunkFrames) want = kChunkFrames;
        // No input left: a null input tells soxr to let out what its filter still holds.
        const int16_t* in = haveSource ? d->chunk + d->chunkPos * d->channels : nullptr;
        const std::size_t inFrames = haveSource ? static_cast<std::size_t>(d->chunkFrames - d->chunkPos) : 0;
        std::size_t used = 0, made = 0;
        if (soxr_process(d->resampler, in, inFrames, &used, d->resampled, static_cast<std::size_t>(want), &made) !=
            nullptr) {
            d->finished = true;
            break;
        }
        d->chunkPos += static_cast<int>(used);
        SpreadToStereo(d->resampled, d->channels, static_cast<int>(made), out + 2 * n);
        n += static_cast<int>(made);
        // While flushing, getting fewer frames than asked means the filter is empty.
        if (!haveSource && made < static_cast<std::size_t>(want)) d->finished = true;
        // A resampler that neither takes nor gives would spin here for ever.
        idle = used == 0 && made == 0 ? idle + 1 : 0;
        if (idle > 2) d->finished = true;
    }
    // Say so as soon as the last frame is out, so the caller need not ask again: look
    // ahead into the source, and once it is dry, into what the filter still holds.
    if (!d->finished && !d->hasPending && !FillChunk(d)) {
        std::size_t used = 0, made = 0;
        // pending holds one frame in the file's channel count, and that fits its two slots.
        if (!d->resampler || soxr_process(d->resampler, nullptr, 0, &used, d->pending, 1, &made) != nullptr || made == 0)
            d->finished = true;
        else
            d->hasPending = true;
    }
    return n;
}

// True only once no frame remains, including any pending one.
bool SoundDecoderFinished(const SoundDecoder* d) { return d->finished; }

// Decodes a whole file into 44,100 Hz stereo samples in blocks of 2048 frames. A short block ends
// the loop.
bool DecodeSoundFile(const uint8_t* data, std::size_t size, std::vector<int16_t>* out) {
    out->clear();
    SoundDecoder* d = OpenSoundDecoder(data, size);
    if (!d) return false;
    bool ok = true;
    int16_t block[2048 * 2];
    for (;;) {
        const int got = ReadSoundDecoder(d, block, 2048);
        // Output beyond kMaxDecodedFrames frames fails the whole decode.
        if (out->size() / 2 + static_cast<std::size_t>(got) > kMaxDecodedFrames) {
            ok = false;
            break;
        }
        out->insert(out->end(), block, block + 2 * got);
        if (got < 2048) break;
    }
    CloseSoundDecoder(d);
    // A file that yields no frames counts as a failure, and the vector is released.
    if (!ok || out->empty()) {
        out->clear();
        out->shrink_to_fit();
        return false;
    }
    out->shrink_to_fit();
    return true;
}

}  // namespace platform
