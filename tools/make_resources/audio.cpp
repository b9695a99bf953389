// Tone generation and sound-file output of the stand-in resource builder.
#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Steps a 32-bit xorshift and scales the top 24 bits to -1..1: x >> 8 runs from 0 to 16777215, and
// dividing by half of that then subtracting 1 maps those ends to -1 and 1.
float NextNoise(NoiseSource& noise) {
    // xorshift32
    uint32_t x = noise.state ? noise.state : 0x9E3779B9u;
    // A zero state was swapped for a fixed seed above because xorshift keeps zero at zero, which
    // would return -1 forever.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    noise.state = x;
    return static_cast<float>((x >> 8) / 8388607.5 - 1.0);
}

Sound MakeSilence(double seconds) {
    Sound sound;
    sound.samples.assign(static_cast<size_t>(seconds * SampleRate + 0.5), 0.0f);
    return sound;
}

// Note 69 is 440 Hz and each semitone multiplies by 2^(1/12), so note 81 gives 880 Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// Renders the voice sample by sample onto what the sound already holds; an empty sound is left
// unchanged.
void AddVoice(Sound& sound, const Voice& v, NoiseSource& noise, bool wrap) {
    size_t total = sound.samples.size();
    if (total == 0) return;
    long first = std::lround(v.start * SampleRate);
    long count = std::lround(v.length * SampleRate);
    double phase = 0.0;
    float held = 0.0f;
    // exp(ratio * u) then glides from startHz at u = 0 towards endHz as u nears 1; a non-positive
    // pitch keeps the voice at startHz.
    double ratio = (v.startHz > 0 && v.endHz > 0) ? std::log(v.endHz / v.startHz) : 0.0;
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        // % can be negative, so the total is added and the remainder taken again: with 100
        // samples, -3 becomes 97.
        if (wrap)
            at = ((at % static_cast<long>(total)) + static_cast<long>(total)) % static_cast<long>(total);
        else if (at < 0 || at >= static_cast<long>(total))
            continue;
        double t = static_cast<double>(i) / SampleRate;
        double u = static_cast<double>(i) / count;
        double hz = v.startHz * std::exp(ratio * u);
        if (v.vibrato > 0) hz *= std::pow(2.0, v.vibrato * std::sin(2 * M_PI * 6.0 * t) / 12.0);
        // Only the fractional cycle is kept, so the pitch can change every sample without breaking
        // the wave.
        phase += hz / SampleRate;
        phase -= std::floor(phase);
        double s = 0.0;
        switch (v.wave) {
            case WaveSine: s = std::sin(2 * M_PI * phase); break;
            case WaveSquare: s = phase < 0.5 ? 0.6 : -0.6; break;
            case WaveTriangle: s = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
            case WaveSaw: s = (2.0 * phase - 1.0) * 0.6; break;
            case WaveNoise: {
                // Noise is resampled at the voice's pitch: low pitch, rough rumble.
                double step = hz / SampleRate;
                // A phase below one step means it has just wrapped, so each noise value is held
                // for one cycle of the pitch; the first sample always draws one.
                if (phase < step || i == 0) held = NextNoise(noise);
                s = held;
                break;
            }
        }
        double env = 1.0;
        if (v.attack > 0 && t < v.attack) env = t / v.attack;
        double tail = 1.0 - u;
        // The fade is quadratic: at the voice's midpoint it scales by 0.25, and it reaches 0 at
        // the end.
        env *= tail * tail;
        // Adds rather than stores, so overlapping voices sum and may pass ±1 until scaled.
        sound.samples[static_cast<size_t>(at)] += static_cast<float>(s * env * v.volume);
    }
}

// One-pole filter starting from 0: amount 1 leaves the sound unchanged, and smaller amounts follow
// changes more slowly.
void LowPass(Sound& sound, double amount) {
    float y = 0.0f;
    for (float& s : sound.samples) {
        y += static_cast<float>(amount) * (s - y);
        s = y;
    }
}

void Normalise(Sound& sound, double peak) {
    float top = 0.0f;
    for (float s : sound.samples) top = std::max(top, std::fabs(s));
    // A silent sound is left alone; otherwise the loudest sample becomes exactly ±peak.
    if (top <= 0.0f) return;
    float gain = static_cast<float>(peak / top);
    for (float& s : sound.samples) s *= gain;
}

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteAll(FILE* f, const void* data, size_t size) { return std::fwrite(data, 1, size, f) == size; }

}  // namespace

bool WriteWav(const std::string& path, const Sound& sound) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data
    // header, hence 36 plus the samples.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, SampleRate, 4);
    PutLe(out, SampleRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (float s : sound.samples) {
        // Clamped before scaling, so -1.0 becomes -32767 and loud sums cannot wrap round.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = WriteAll(f, out.data(), out.size());
    // fclose runs before ok is read, so the file is closed even after a failed write.
    return std::fclose(f) == 0 && ok;
}

bool WriteOgg(const std::string& path, const Sound& sound, int serial) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;

    vorbis_info info;
    vorbis_info_init(&info);
    // Mono VBR at quality 0.2; on failure only what was set up so far is released.
    if (vorbis_encode_init_vbr(&info, 1, SampleRate, 0.2f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(f);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing puts the three header packets on their own pages before any audio.
    while (ogg_stream_flush(&stream, &page) != 0) {
        ok = ok && WriteAll(f, page.header, page.header_len) && WriteAll(f, page.body, page.body_len);
    }

    const size_t chunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        size_t n = std::min(chunk, sound.samples.size() - done);
        if (n == 0) {
            // Writing zero samples marks the end, so the encoder emits its last blocks and an
            // end-of-stream page.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::memcpy(buffer[0], &sound.samples[done], n * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    ok = ok && WriteAll(f, page.header, page.header_len) && WriteAll(f, page.body, page.body_len);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Stops once the end has been signalled even if the end-of-stream page is still held in
        // the stream; the flush below writes it.
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        ok = ok && WriteAll(f, page.header, page.header_len) && WriteAll(f, page.body, page.body_len);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(f) == 0 && ok;
}
