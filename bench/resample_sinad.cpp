// Resampling quality by hand: a pure tone at a file's rate goes through our decoder to
// the mixer's 44.1 kHz, and (when `sox` is on the path) through sox's resampler too;
// each result's SINAD is printed. Run it from anywhere; it writes only to /tmp.
//   resample_sinad
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound_decode.h"

namespace {

using platform::kMixRate;

using Bytes = std::vector<uint8_t>;

void PutLe(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Two seconds of a mono 16-bit tone at half of full scale.
Bytes MakeToneWave(int rate, double hz) {
    const int frames = rate * 2;
    Bytes data;
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate);
        PutLe(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
    Bytes b = {'R', 'I', 'F', 'F'};
    PutLe(b, static_cast<uint32_t>(36 + data.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(b, 16, 4);
    PutLe(b, 1, 2);
    PutLe(b, 1, 2);
    PutLe(b, static_cast<uint32_t>(rate), 4);
    PutLe(b, static_cast<uint32_t>(rate * 2), 4);
    PutLe(b, 2, 2);
    PutLe(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutLe(b, static_cast<uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The first channel of a 16-bit WAVE file's data chunk.
std::vector<double> ReadWaveChannel(const Bytes& b) {
    std::vector<double> out;
    if (b.size() < 12) return out;
    int channels = 1;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = b[pos + 4] | (b[pos + 5] << 8) | (b[pos + 6] << 16) | (uint32_t(b[pos + 7]) << 24);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) channels = b[pos + 10] | (b[pos + 11] << 8);
        if (std::memcmp(&b[pos], "data", 4) == 0) {
            const std::size_t end = pos + 8 + size < b.size() ? pos + 8 + size : b.size();
            for (std::size_t i = pos + 8; i + 2 * channels <= end; i += 2 * channels)
                out.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)));
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return out;
}

// Signal to noise-and-distortion of a tone at `hz` in samples at 44.1 kHz: the tone
// (any phase, plus a DC term) is fitted by least squares and the rest is the error.
// The first and last quarter second are left out, so edge effects do not count.
double Sinad(const std::vector<double>& x, double hz) {
    const std::size_t skip = kMixRate / 4;
    if (x.size() < 3 * skip) return 0;
    double m[3][4] = {};
    for (std::size_t i = skip; i + skip < x.size(); ++i) {
        const double w = 2.0 * M_PI * hz * static_cast<double>(i) / kMixRate;
        const double basis[3] = {std::sin(w), std::cos(w), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += basis[r] * basis[c];
            m[r][3] += basis[r] * x[i];
        }
    }
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 3; ++r) {
            if (r == p) continue;
            const double f = m[r][p] / m[p][p];
            for (int c = 0; c < 4; ++c) m[r][c] -= f * m[p][c];
        }
    const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], dc = m[2][3] / m[2][2];
    double signal = 0, error = 0;
    for (std::size_t i = skip; i + skip < x.size(); ++i) {
        const double w = 2.0 * M_PI * hz * static_cast<double>(i) / kMixRate;
        const double tone = a * std::sin(w) + b * std::cos(w);
        signal += tone * tone;
        const double e = x[i] - tone - dc;
        error += e * e;
    }
    return 10.0 * std::log10(signal / (error > 0 ? error : 1e-30));
}

// RMS level of the middle of x, in dB against the half-scale tone put in.
double LevelAgainstInput(const std::vector<double>& x) {
    const std::size_t skip = kMixRate / 4;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = skip; i + skip < x.size(); ++i, ++n) sum += x[i] * x[i];
    const double rms = std::sqrt(sum / (n ? n : 1));
    const double inputRms = 0.5 * 32767.0 / std::sqrt(2.0);
    return 20.0 * std::log10((rms > 0 ? rms : 1e-9) / inputRms);
}

std::vector<double> Ours(const Bytes& wave) {
    std::vector<int16_t> pcm;
    std::vector<double> left;
    if (!platform::DecodeSoundFile(wave.data(), wave.size(), &pcm)) return left;
    for (std::size_t i = 0; i < pcm.size(); i += 2) left.push_back(pcm[i]);
    return left;
}

// sox's own rate effect at its default quality, no dither: empty when sox is missing.
std::vector<double> Sox(const Bytes& wave) {
    const std::string in = "/tmp/resample_sinad_in_" + std::to_string(getpid()) + ".wav";
    const std::string out = "/tmp/resample_sinad_out_" + std::to_string(getpid()) + ".wav";
    std::vector<double> result;
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(wave.data(), 1, wave.size(), f);
        std::fclose(f);
    }
    const std::string command = "sox -D " + in + " -b 16 " + out + " rate 44100 2>/dev/null";
    if (std::system(command.c_str()) == 0) {
        Bytes bytes;
        if (FILE* f = std::fopen(out.c_str(), "rb")) {
            uint8_t buffer[65536];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
            std::fclose(f);
        }
        result = ReadWaveChannel(bytes);
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    return result;
}

}  // namespace

int main() {
    std::printf("SINAD in dB of a half-scale tone resampled to 44.1 kHz (16-bit in and out)\n");
    std::printf("%-10s %-8s %8s %8s\n", "input", "tone", "ours", "sox");
    for (int rate : {22050, 48000}) {
        for (double hz : {1000.0, 10000.0}) {
            const Bytes wave = MakeToneWave(rate, hz);
            const std::vector<double> sox = Sox(wave);
            std::printf("%-10d %-8.0f %8.1f ", rate, hz, Sinad(Ours(wave), hz));
            if (sox.empty()) std::printf("%8s\n", "-");
            else std::printf("%8.1f\n", Sinad(sox, hz));
        }
    }
    // A tone above the output's Nyquist frequency must vanish, not fold back as an alias.
    const Bytes high = MakeToneWave(96000, 30000.0);
    const std::vector<double> sox = Sox(high);
    std::printf("96000 Hz file, 30 kHz tone: what is left, dB against the input: ours %.1f", LevelAgainstInput(Ours(high)));
    if (sox.empty()) std::printf("\n");
    else std::printf(", sox %.1f\n", LevelAgainstInput(sox));
    return 0;
}
