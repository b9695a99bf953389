// The mixer through the kit's sound calls: sound files are made here (WAVE by hand,
// Ogg with vorbisenc, MP3 frames by hand), loaded by path and heard through the
// headless mixer.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/DxLib.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/sound_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

// Appends the n lowest bytes of v, least significant first, as RIFF fields are stored; any bytes
// of v above n are dropped.
void PutLe(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A RIFF WAVE file; `samples` are interleaved, 16-bit values (8-bit files take the high byte).
Bytes MakeWave(int channels, int rate, int bits, const Samples& samples) {
    // Builds the data chunk first. 8-bit files store unsigned bytes with 128 as zero, so -32768
    // becomes 0, 0 becomes 128 and 32512 becomes 255. 16-bit values go out as two little-endian
    // bytes.
    Bytes data;
    for (int16_t s : samples) {
        if (bits == 8) data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else PutLe(data, static_cast<uint16_t>(s), 2);
    }
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body
    // (8 + 16), the data chunk header (8) and the data. For example, 200 16-bit samples give 400
    // data bytes and a size of 436.
    PutLe(b, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // A 16-byte fmt body with format tag 1 (PCM). The byte offsets the tests below patch follow
    // from this fixed layout: tag at 20, channels at 22, rate at 24, block align at 32, bits at
    // 34, "data" at 36.
    PutLe(b, 16, 4);
    PutLe(b, 1, 2);
    PutLe(b, channels, 2);
    PutLe(b, rate, 4);
    // Byte rate and block align are derived from channels and bits. A test that edits channels or
    // bits by hand must also patch block align at offset 32, or more than one field would
    // disagree.
    PutLe(b, rate * channels * bits / 8, 4);
    PutLe(b, channels * bits / 8, 2);
    PutLe(b, bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutLe(b, static_cast<uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Stereo frames whose left and right are both f(i).
template <typename F>
Samples StereoOf(int frames, F f) {
    Samples s;
    for (int i = 0; i < frames; ++i) {
        // Both sides get f(i), so the result holds 2 × frames values, left before right.
        s.push_back(static_cast<int16_t>(f(i)));
        s.push_back(static_cast<int16_t>(f(i)));
    }
    return s;
}

// Mono frames f(i).
template <typename F>
Samples MonoOf(int frames, F f) {
    Samples s;
    for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(f(i)));
    return s;
}

// An Ogg Vorbis file of a tone, encoded here.
Bytes MakeOgg(int channels, int rate, int frames, double hz) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 0.4 VBR. A non-zero return is recorded as a failure, but encoding goes on.
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    Bytes out;
    ogg_page page;
    auto putPage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    // The three Vorbis header packets go in first and are flushed to pages of their own, so the
    // audio starts on a later page; OggHeadersOnly relies on that.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &page)) putPage();

    int written = 0;
    bool eos = false;
    while (!eos) {
        // Audio goes in chunks of at most 1024 frames. Once every frame is written, n is 0, and
        // writing 0 frames tells the encoder the stream has ended, so it emits its last packets
        // with the end-of-stream flag.
        const int n = frames - written < 1024 ? frames - written : 1024;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            // Each channel gets the same half-amplitude tone shifted by c radians. The phase uses
            // written + i, so the chunks join without a jump.
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.5f * static_cast<float>(std::sin((written + i) * hz * 6.283185307 / rate + c));
            written += n;
        }
        vorbis_analysis_wrote(&vd, n);
        // Every block ready for analysis is encoded and its packets are paged out; a page carrying
        // the end-of-stream flag ends the outer loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    putPage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // After the final empty write, if no page has carried the flag yet, whatever remains is
        // flushed so the file is complete, and the loop ends.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) putPage();
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The pages of an Ogg file that come before its first audio page: what a download cut
// short after the headers leaves.
Bytes OggHeadersOnly(const Bytes& ogg) {
    std::size_t pos = 0;
    // Walks whole Ogg pages. Each page has a 27-byte header, with the granule position in bytes
    // 6–13 and the segment count in byte 26. That many lacing bytes follow, and their sum is the
    // body length.
    while (pos + 27 <= ogg.size()) {
        uint64_t granule = 0;
        for (int i = 0; i < 8; ++i) granule |= uint64_t(ogg[pos + 6 + i]) << (8 * i);
        const int segments = ogg[pos + 26];
        std::size_t length = 27 + static_cast<std::size_t>(segments);
        for (int i = 0; i < segments; ++i) length += ogg[pos + 27 + i];
        // Header pages carry granule 0; the first page with a non-zero granule holds audio, and
        // the copy stops just before it. The walk also stops when fewer than 27 bytes remain.
        if (granule != 0) break;
        pos += length;
    }
    return Bytes(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pos));
}

// Silent MPEG-1 layer III frames: 128 kbit/s, 44.1 kHz, mono, all side info zero.
Bytes MakeSilentMp3(int frameCount) {
    Bytes b;
    for (int f = 0; f < frameCount; ++f) {
        const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0xC0};
        b.insert(b.end(), header, header + 4);
        // 417 bytes is the unpadded length of a 128 kbit/s, 44.1 kHz layer III frame: 144 × 128000
        // / 44100, rounded down. The frame body is zeros.
        b.resize(b.size() + 417 - 4, 0);
    }
    return b;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        // Each test gets its own directory, named by the test and the process id so concurrent
        // runs share no files. It becomes the working directory so that the relative Snd paths
        // resolve inside it.
        dir_ = std::filesystem::temp_directory_path() /
               ("zanthira_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Snd");
        std::filesystem::current_path(dir_);
        // InitSoundMem releases any handle left from an earlier test, and the data type goes back
        // to MEMPRESS so every test starts in the same loading mode; TearDown repeats both.
        InitSoundMem();
        SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
    }
    void TearDown() override {
        InitSoundMem();
        SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMPRESS);
        // The previous directory is restored before dir_ is removed, so the process is not left
        // inside a deleted directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    // Writes Snd/<name> and returns the game's path for it.
    static std::string Put(const std::string& name, const Bytes& bytes) {
        // The file is written with a slash, but the returned game path uses a backslash; the tests
        // rely on the loader reaching the same file. The stream closes at return, so the file is
        // complete before anything loads it.
        std::ofstream out("Snd/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "Snd\\" + name;
    }

    // The next `frames` stereo frames, mixed in uneven pieces so block edges fall anywhere.
    static Samples Mix(int frames) {
        Samples out(static_cast<size_t>(frames) * 2);
        // Piece sizes run 37, 260, 321, 748, 737, … (each piece × 7 mod 1500, plus 1). They are
        // never 0 and never above 1500, so the mixer's block edges land at varied offsets.
        int done = 0, piece = 37;
        while (done < frames) {
            const int n = frames - done < piece ? frames - done : piece;
            headless::MixAudio(out.data() + 2 * done, n);
            done += n;
            piece = piece * 7 % 1500 + 1;
        }
        return out;
    }
    static Samples Left(const Samples& s) {
        Samples l;
        // Keeps the even indexes: the left value of each interleaved frame.
        for (size_t i = 0; i < s.size(); i += 2) l.push_back(s[i]);
        return l;
    }
    static bool Silent(const Samples& s) {
        for (int16_t v : s)
            if (v != 0) return false;
        return true;
    }
    // Every frame a handle plays with type 1 until it ends (at most `limit` frames).
    static Samples PlayToEnd(int handle, int limit) {
        // Restarts from the top, then mixes one frame at a time while the handle reports playing.
        // The frame mixed just before CheckSoundMem reports stopped is still kept. limit counts
        // frames, not values.
        PlaySoundMem(handle, DX_PLAYTYPE_BACK, 1);
        Samples all;
        while (CheckSoundMem(handle) == 1 && static_cast<int>(all.size() / 2) < limit) {
            int16_t frame[2];
            headless::MixAudio(frame, 1);
            all.insert(all.end(), frame, frame + 2);
        }
        return all;
    }

    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// ---------------------------------------------------------------- recognition

TEST_F(SoundTest, FormatIsTakenFromTheBytesNotTheName) {
    // A 16-bit stereo ramp is saved under a .bgm name and an Ogg under a .wav name, so recognition
    // must go by content.
    const Samples ramp = StereoOf(200, [](int i) { return i * 10; });
    const int wave = LoadSoundMem(Put("effect.bgm", MakeWave(2, 44100, 16, ramp)).c_str());
    ASSERT_GT(wave, 0);
    const Bytes ogg = MakeOgg(2, 44100, 4000, 440.0);
    const std::string oggPath = Put("music.wav", ogg);
    // The same Ogg is loaded twice. Under the fixture's MEMPRESS type it stays compressed and is
    // decoded while playing; under MEMNOPRESS it is decoded at load.
    const int streamed = LoadSoundMem(oggPath.c_str());
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    const int decoded = LoadSoundMem(oggPath.c_str());
    ASSERT_GT(streamed, 0);
    ASSERT_GT(decoded, 0);

    PlaySoundMem(wave, DX_PLAYTYPE_BACK, 1);
    // 16-bit stereo at 44100 Hz plays through unchanged, value for value.
    EXPECT_EQ(Mix(200), ramp);

    // The tone decoded at load and the tone decoded while playing are the same frames.
    const Samples a = PlayToEnd(decoded, 100000);
    const Samples b = PlayToEnd(streamed, 100000);
    // More than 3000 of the 4000 encoded frames must be heard, and both loading modes must give
    // identical frames.
    EXPECT_GT(a.size(), 2u * 3000);
    EXPECT_FALSE(Silent(a));
    EXPECT_EQ(a, b);
}

TEST_F(SoundTest, FilesOfNoKnownFormatGiveNoHandle) {
    // Offset 16 is the low byte of the fmt chunk size. 0xFF makes the size 255, so the chunk would
    // run to byte 20 + 255 = 275, past the 244-byte file (44 header bytes plus 200 data bytes).
    Bytes badFormatSize = MakeWave(1, 44100, 16, Samples(100, 5));
    badFormatSize[16] = 0xFF;  // "fmt " chunk longer than the file
    // 99 mono samples make 198 data bytes, a whole number of 6-byte frames for three 16-bit
    // channels. With block align also set to 6, only the channel count is out of range.
    Bytes threeChannels = MakeWave(1, 44100, 16, Samples(99, 5));
    threeChannels[22] = 3;
    threeChannels[32] = 6;
    Bytes zeroRate = MakeWave(1, 44100, 16, Samples(100, 5));
    std::memset(&zeroRate[24], 0, 4);
    Bytes bits24 = MakeWave(1, 44100, 16, Samples(100, 5));
    // Bits per sample set to 24, with block align 3 to match.
    bits24[34] = 24;
    bits24[32] = 3;
    Bytes compressedWave = MakeWave(1, 44100, 16, Samples(100, 5));
    compressedWave[20] = 2;  // ADPCM
    // Offset 36 holds the "data" chunk's tag; overwriting it leaves the file with no data chunk.
    Bytes noData = MakeWave(1, 44100, 16, Samples(100, 5));
    std::memcpy(&noData[36], "junk", 4);
    // One frame header followed by filler, so no second frame header appears where the first
    // frame's length says it should.
    Bytes oneMpegHeader = MakeSilentMp3(1);
    oneMpegHeader.resize(1000, 0x55);  // a frame header, then no second one where it should be
    Bytes garbage;
    for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<uint8_t>(i * 7919 >> 3));
    // The bytes begin like an Ogg page header, but the rest is filler rather than a Vorbis stream.
    Bytes oggNotVorbis = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    oggNotVorbis.resize(300, 0x20);
    const Bytes emptyWave = MakeWave(2, 44100, 16, {});
    // The header pages of a real file with its audio cut off. The size check makes sure the cut
    // kept the headers rather than leaving nothing.
    const Bytes oggHeaders = OggHeadersOnly(MakeOgg(2, 22050, 4000, 440.0));
    ASSERT_GT(oggHeaders.size(), 100u);

    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"format chunk past the end", badFormatSize},
        {"three channels", threeChannels},
        {"rate 0", zeroRate},
        {"24-bit samples", bits24},
        {"not PCM", compressedWave},
        {"no data chunk", noData},
        {"a lone MPEG header", oneMpegHeader},
        {"garbage", garbage},
        {"Ogg that is not Vorbis", oggNotVorbis},
        {"no samples", emptyWave},
        {"Ogg with only its headers", oggHeaders},
        {"empty file", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    // Each bad file is tried in both loading modes and as both halves of a pair, so neither the
    // decode-at-load path nor the streaming path may accept it. The same file name is overwritten
    // for each case.
    for (const auto& c : cases) {
        for (int type : {DX_SOUNDDATATYPE_MEMNOPRESS, DX_SOUNDDATATYPE_MEMPRESS}) {
            SetCreateSoundDataType(type);
            const std::string path = Put("bad.wav", c.bytes);
            EXPECT_EQ(LoadSoundMem(path.c_str()), -1) << c.what << " type " << type;
            EXPECT_EQ(LoadSoundMem2(path.c_str(), path.c_str()), -1) << c.what << " type " << type;
        }
    }
    // A missing file and a null path also give -1, and a pair fails if either of its files is
    // missing.
    EXPECT_EQ(LoadSoundMem("Snd\\missing.wav"), -1);
    EXPECT_EQ(LoadSoundMem(nullptr), -1);
    const std::string good = Put("good.wav", MakeWave(1, 44100, 16, Samples(100, 5)));
    EXPECT_EQ(LoadSoundMem2(good.c_str(), "Snd\\missing.wav"), -1);
    EXPECT_EQ(LoadSoundMem2("Snd\\missing.wav", good.c_str()), -1);
}

TEST_F(SoundTest, WaveLayoutsBecomeStereoAt44100) {
    // 8-bit mono: unsigned bytes, duplicated to both sides.
    const int mono8 = LoadSoundMem(Put("m8.wav", MakeWave(1, 44100, 8, {-32768, -256, 0, 256, 32512})).c_str());
    ASSERT_GT(mono8, 0);
    PlaySoundMem(mono8, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Mix(6), (Samples{-32768, -32768, -256, -256, 0, 0, 256, 256, 32512, 32512, 0, 0}));

    // Stereo keeps its sides apart.
    const int stereo = LoadSoundMem(Put("st.wav", MakeWave(2, 44100, 16, {100, -100, 200, -200})).c_str());
    PlaySoundMem(stereo, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Mix(3), (Samples{100, -100, 200, -200, 0, 0}));

    // 22,050 Hz: twice the frames, then silence.
    const int half = LoadSoundMem(Put("h.wav", MakeWave(1, 22050, 16, {0, 1000, 3000})).c_str());
    PlaySoundMem(half, DX_PLAYTYPE_BACK, 1);
    const Samples doubled = Left(Mix(7));
    EXPECT_FALSE(Silent(Samples(doubled.begin(), doubled.begin() + 6)));
    EXPECT_EQ(doubled[6], 0);
    EXPECT_EQ(CheckSoundMem(half), 0);

    // A data chunk cut short by the end of the file keeps the whole frames it has.
    Bytes cut = MakeWave(1, 44100, 16, {7, 8, 9, 10});
    cut.resize(cut.size() - 1);
    const int truncated = LoadSoundMem(Put("cut.wav", cut).c_str());
    ASSERT_GT(truncated, 0);
    PlaySoundMem(truncated, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Left(Mix(4)), (Samples{7, 8, 9, 0}));
}

// Signal to noise-and-distortion in dB of a tone at `hz` in 44.1 kHz samples, edges left out:
// the tone (any phase) and a DC term are fitted by least squares, the rest is the error.
double Sinad(const Samples& x, double hz) {
    // 2000 samples at each end are left out of both the fit and the error sums.
    const std::size_t skip = 2000;
    // The 3×4 augmented matrix of the normal equations: sums of basis products on the left, and
    // sums of basis times sample in the last column.
    double m[3][4] = {};
    auto basis = [&](std::size_t i, double b[3]) {
        const double w = 2.0 * M_PI * hz * static_cast<double>(i) / 44100.0;
        b[0] = std::sin(w);
        b[1] = std::cos(w);
        b[2] = 1.0;
    };
    for (std::size_t i = skip; i + skip < x.size(); ++i) {
        double b[3];
        basis(i, b);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) m[r][c] += b[r] * b[c];
            m[r][3] += b[r] * x[i];
        }
    }
    // Gauss–Jordan elimination without pivoting clears every off-diagonal entry, so each fitted
    // coefficient is m[r][3] / m[r][r].
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 3; ++r)
            if (r != p) {
                const double f = m[r][p] / m[p][p];
                for (int c = 0; c < 4; ++c) m[r][c] -= f * m[p][c];
            }
    double signal = 0, error = 0;
    for (std::size_t i = skip; i + skip < x.size(); ++i) {
        double b[3];
        basis(i, b);
        // The fitted tone is its sine and cosine parts, whatever the phase. The DC term is taken
        // out of the error but not counted as signal.
        const double tone = m[0][3] / m[0][0] * b[0] + m[1][3] / m[1][1] * b[1];
        signal += tone * tone;
        const double e = x[i] - tone - m[2][3] / m[2][2];
        error += e * e;
    }
    // An exact fit gives zero error, which is replaced by 1e-30 so the logarithm stays finite.
    return 10.0 * std::log10(signal / (error > 0 ? error : 1e-30));
}

// A file at another rate comes out band-limited: clean tones, nothing folded back from
// above 22.05 kHz, the same frames decoded at load and streamed in pieces of any size.
TEST_F(SoundTest, OtherRatesAreResampledCleanly) {
    const struct {
        int rate;
        double hz;
        double minSinad;  // 0: the tone lies above the output's reach and must vanish
    } cases[] = {{22050, 1000, 85}, {22050, 10000, 85}, {48000, 1000, 85}, {48000, 10000, 85},
                 {11025, 3000, 85}, {96000, 30000, 0}};
    for (const auto& c : cases) {
        // Half a second at each rate, so the decoded length must be lround(frames × 44100 / rate).
        // For example, 11025 frames at 22050 Hz give 22050, and 5512 frames at 11025 Hz give
        // 22048.
        const int frames = c.rate / 2;
        const Bytes wave = MakeWave(1, c.rate, 16, MonoOf(frames, [&](int i) {
            return std::lround(16000 * std::sin(2.0 * M_PI * c.hz * i / c.rate));
        }));
        Samples decoded;
        ASSERT_TRUE(platform::DecodeSoundFile(wave.data(), wave.size(), &decoded));
        EXPECT_EQ(decoded.size() / 2, static_cast<std::size_t>(std::lround(frames * 44100.0 / c.rate))) << c.rate;

        // The streaming decoder is read in pieces of 1, 8, 57, 400, 2801, 1603, … (× 7 mod 3001,
        // plus 1) until it reports finished. A read may return fewer frames than asked, and only
        // the frames returned are kept.
        platform::SoundDecoder* d = platform::OpenSoundDecoder(wave.data(), wave.size());
        ASSERT_NE(d, nullptr);
        Samples streamed;
        for (int pass = 0; pass < 2; ++pass) {  // the second time after a rewind
            streamed.clear();
            int piece = 1;
            while (!platform::SoundDecoderFinished(d)) {
                Samples block(static_cast<std::size_t>(piece) * 2);
                const int got = platform::ReadSoundDecoder(d, block.data(), piece);
                streamed.insert(streamed.end(), block.begin(), block.begin() + 2 * got);
                piece = piece * 7 % 3001 + 1;
            }
            EXPECT_EQ(streamed, decoded) << c.rate << " Hz, pass " << pass;
            // The rewind must let the second pass produce the same frames again.
            ASSERT_TRUE(platform::RewindSoundDecoder(d));
        }
        platform::CloseSoundDecoder(d);

        if (c.minSinad > 0) {
            EXPECT_GT(Sinad(Left(decoded), c.hz), c.minSinad) << c.rate << " Hz file, " << c.hz << " Hz tone";
        } else {
            // A 30 kHz tone lies above 22.05 kHz, the highest frequency 44.1 kHz output can carry.
            // Away from the ends (2000 interleaved values, so 1000 frames, on each side), nothing
            // louder than 2 may remain, neither passed through nor folded down.
            int peak = 0;
            for (std::size_t i = 2000; i + 2000 < decoded.size(); ++i) peak = std::max(peak, std::abs(int(decoded[i])));
            EXPECT_LE(peak, 2) << "what is left of a " << c.hz << " Hz tone in a " << c.rate << " Hz file";
        }
    }
}

TEST_F(SoundTest, Mp3IsRecognisedByItsFrames) {
    // No encoder here: hand-made silent frames still show the file is taken and lasts its frames.
    const Bytes mp3 = MakeSilentMp3(20);
    for (int type : {DX_SOUNDDATATYPE_MEMNOPRESS, DX_SOUNDDATATYPE_MEMPRESS}) {
        SetCreateSoundDataType(type);
        const int h = LoadSoundMem(Put("track.bgm", mp3).c_str());
        ASSERT_GT(h, 0) << "type " << type;
        // A layer III frame holds 1152 samples, so 20 frames last 23040. The bounds allow up to
        // two MP3 frames fewer and up to 1000 sample frames more.
        const Samples played = PlayToEnd(h, 1000000);
        EXPECT_TRUE(Silent(played));
        EXPECT_GE(played.size() / 2, 18u * 1152) << "type " << type;
        EXPECT_LE(played.size() / 2, 20u * 1152 + 1000) << "type " << type;
        EXPECT_EQ(CheckSoundMem(h), 0);
    }
}

// ---------------------------------------------------------------- music

TEST_F(SoundTest, PairPlaysIntroOnceThenLoopsWithoutGap) {
    // Intro values 1000–1149 and loop values 5000–5099 make each output frame's source and
    // position readable.
    const std::string intro = Put("01a.bgm", MakeWave(1, 44100, 16, MonoOf(150, [](int i) { return 1000 + i; })));
    const std::string loop = Put("01b.bgm", MakeWave(1, 44100, 16, MonoOf(100, [](int i) { return 5000 + i; })));
    const int h = LoadSoundMem2(intro.c_str(), loop.c_str());
    ASSERT_GT(h, 0);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);  // type 1 still loops a pair
    // 150 intro frames, five loop rounds and 17 frames into the sixth round: the loop follows the
    // intro, and then itself, with no silent frame between.
    const Samples left = Left(Mix(150 + 100 * 5 + 17));
    Samples expected;
    for (int i = 0; i < 150; ++i) expected.push_back(static_cast<int16_t>(1000 + i));
    for (int i = 0; i < 100 * 5 + 17; ++i) expected.push_back(static_cast<int16_t>(5000 + i % 100));
    EXPECT_EQ(left, expected);
    EXPECT_EQ(CheckSoundMem(h), 1);
}

TEST_F(SoundTest, StreamedPairIsIntroThenLoopRepeated) {
    const Bytes introOgg = MakeOgg(2, 44100, 3000, 300.0);
    const Bytes loopOgg = MakeOgg(1, 22050, 1500, 500.0);
    const std::string intro = Put("02a.bgm", introOgg);
    const std::string loop = Put("02b.bgm", loopOgg);

    // The expected output is built from each file played alone, decoded at load. The loop is mono
    // at 22050 Hz, so this also covers resampling and spreading mono to both sides inside a pair.
    SetCreateSoundDataType(DX_SOUNDDATATYPE_MEMNOPRESS);
    const Samples introFrames = PlayToEnd(LoadSoundMem(intro.c_str()), 100000);
    const Samples loopFrames = PlayToEnd(LoadSoundMem(loop.c_str()), 100000);
    ASSERT_FALSE(introFrames.empty());
    ASSERT_FALSE(loopFrames.empty());
    Samples expected = introFrames;
    for (int r = 0; r < 3; ++r) expected.insert(expected.end(), loopFrames.begin(), loopFrames.end());
    // Releases the two reference handles before the pair is loaded.
    InitSoundMem();

    for (int type : {DX_SOUNDDATATYPE_MEMPRESS, DX_SOUNDDATATYPE_MEMNOPRESS}) {
        SetCreateSoundDataType(type);
        const int h = LoadSoundMem2(intro.c_str(), loop.c_str());
        ASSERT_GT(h, 0);
        PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);
        // In both modes the pair must equal the intro once, then the loop three times, frame for
        // frame.
        EXPECT_EQ(Mix(static_cast<int>(expected.size() / 2)), expected) << "type " << type;
        DeleteSoundMem(h);
    }
}

TEST_F(SoundTest, StopThenResumeContinuesAtTheSameFrame) {
    const std::string intro = Put("03a.bgm", MakeWave(1, 44100, 16, MonoOf(150, [](int i) { return 1000 + i; })));
    const std::string loop = Put("03b.bgm", MakeWave(1, 44100, 16, MonoOf(100, [](int i) { return 5000 + i; })));
    const int h = LoadSoundMem2(intro.c_str(), loop.c_str());
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);

    // Stopping after 120 frames and resuming with top 0 continues at value 1120.
    Mix(120);  // inside the intro
    StopSoundMem(h);
    EXPECT_EQ(CheckSoundMem(h), 0);
    EXPECT_TRUE(Silent(Mix(500)));
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    EXPECT_EQ(Left(Mix(3)), (Samples{1120, 1121, 1122}));

    // The resume mixed 3 frames, so 123 intro frames are done. 27 more end the intro, 100 make one
    // loop round, and 40 more reach value 5040 in the second round.
    Mix(150 - 123 + 100 + 40);  // into the loop's second round
    StopSoundMem(h);
    Mix(77);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    // The 62 frames run from 5040 to 5099 (60 frames) and then wrap to 5000 and 5001, so the next
    // two frames are 5002 and 5003.
    EXPECT_EQ(Left(Mix(62)).front(), 5040);
    EXPECT_EQ(Left(Mix(2)), (Samples{5002, 5003}));  // the loop, not the intro, comes round again

    // Resuming a playing handle leaves it where it is; top 1 starts over.
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    EXPECT_EQ(Left(Mix(1)).front(), 5004);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Left(Mix(1)).front(), 1000);
}

TEST_F(SoundTest, StreamedMusicResumesWhereItStopped) {
    const std::string intro = Put("04a.bgm", MakeOgg(2, 44100, 5000, 300.0));
    const std::string loop = Put("04b.bgm", MakeOgg(2, 44100, 4000, 700.0));
    const int reference = LoadSoundMem2(intro.c_str(), loop.c_str());
    PlaySoundMem(reference, DX_PLAYTYPE_BACK, 1);
    const Samples whole = Mix(16000);
    DeleteSoundMem(reference);

    const int h = LoadSoundMem2(intro.c_str(), loop.c_str());
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);
    // The three played stretches add up to 2500 + 5000 + 8500 = 16000 frames and must equal the
    // uninterrupted reference. The silence mixed while stopped is not added to heard.
    Samples heard = Mix(2500);  // in the intro
    StopSoundMem(h);
    EXPECT_TRUE(Silent(Mix(999)));
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    Samples more = Mix(5000);  // into the loop
    heard.insert(heard.end(), more.begin(), more.end());
    StopSoundMem(h);
    Mix(1234);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    more = Mix(16000 - 7500);
    heard.insert(heard.end(), more.begin(), more.end());
    EXPECT_EQ(heard, whole);
}

TEST_F(SoundTest, SingleTrackPlaysOnceThenIsSilentUnlessLooped) {
    const Samples tone = StereoOf(80, [](int i) { return 300 + i; });
    const int h = LoadSoundMem(Put("12.bgm", MakeWave(2, 44100, 16, tone)).c_str());
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);
    // DX_PLAYTYPE_BACK plays the 80 frames once. The handle then reports stopped and stays silent.
    const Samples first = Mix(80);
    EXPECT_EQ(first, tone);
    EXPECT_EQ(CheckSoundMem(h), 0);
    EXPECT_TRUE(Silent(Mix(1000)));
    // Resuming a finished track starts it again.
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    EXPECT_EQ(Mix(80), tone);

    // DX_PLAYTYPE_LOOP with top 1 restarts the track and wraps it, so frame i is 300 + i % 80.
    PlaySoundMem(h, DX_PLAYTYPE_LOOP, 1);
    const Samples looped = Left(Mix(250));
    for (int i = 0; i < 250; ++i) ASSERT_EQ(looped[i], 300 + i % 80) << i;

    StopSoundMem(h);

    // The same for a track kept compressed.
    const int streamed = LoadSoundMem(Put("13.bgm", MakeOgg(1, 44100, 2000, 440.0)).c_str());
    const Samples once = PlayToEnd(streamed, 100000);
    EXPECT_FALSE(Silent(once));
    EXPECT_TRUE(Silent(Mix(3000)));
}

// ---------------------------------------------------------------- volume and voices

TEST_F(SoundTest, VolumeIsAPowerRatioAppliedAtOnce) {
    // A constant 20000 makes each mixed value equal 20000 times the gain.
    const int h = LoadSoundMem(Put("dc.wav", MakeWave(1, 44100, 16, Samples(20000, 20000))).c_str());
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Left(Mix(1)).front(), 20000);  // the default is full volume
    const struct {
        int volume;
        int expected;
    } cases[] = {{255, 20000}, {0, 0}, {-40, 0}, {300, 20000}, {100000, 20000}, {64, 10020}, {1, 1252}};
    for (const auto& c : cases) {
        ChangeVolumeSoundMem(c.volume, h);  // while it plays
        EXPECT_NEAR(Left(Mix(1)).front(), c.expected, 2) << "volume " << c.volume;
    }
    ChangeVolumeSoundMem(64, h);
    EXPECT_NEAR(Left(Mix(1)).front() / 20000.0, 0.5, 0.01);
}

TEST_F(SoundTest, HandlesSoundTogetherWithSaturation) {
    const std::string loud = Put("loud.wav", MakeWave(1, 44100, 16, Samples(100, 30000)));
    const std::string low = Put("low.wav", MakeWave(1, 44100, 16, Samples(100, -30000)));
    const int a = LoadSoundMem(loud.c_str());
    const int b = LoadSoundMem(loud.c_str());
    const int c = LoadSoundMem(low.c_str());
    PlaySoundMem(a, DX_PLAYTYPE_BACK, 1);
    PlaySoundMem(b, DX_PLAYTYPE_BACK, 1);
    // 30000 + 30000 is clipped to 32767.
    EXPECT_EQ(Left(Mix(1)).front(), 32767);
    PlaySoundMem(c, DX_PLAYTYPE_BACK, 1);
    // Adding -30000 gives 30000, so the voices are summed first and clipped once, not after each
    // addition.
    EXPECT_EQ(Left(Mix(1)).front(), 30000);
    StopSoundMem(a);
    StopSoundMem(b);
    PlaySoundMem(c, DX_PLAYTYPE_BACK, 1);
    PlaySoundMem(c, DX_PLAYTYPE_BACK, 1);
    // With a and b stopped, c is started twice more. A value of -32768 instead of -30000 means
    // more than one voice of c sounds, and their sum is clipped at the lower limit.
    EXPECT_EQ(Left(Mix(1)).front(), -32768);
}

TEST_F(SoundTest, ThreeVoicesThenTheEarliestRestarts) {
    // Three voices for one handle. Each ramp value equals its frame index, so the sum shows where
    // every voice is.
    const int h = LoadSoundMem(Put("ramp.wav", MakeWave(1, 44100, 16, MonoOf(5000, [](int i) { return i; }))).c_str(), 3, -1);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);  // voice started at t = 0
    Mix(100);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);  // t = 100
    Mix(100);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);  // t = 200
    Mix(100);
    // After 300 frames, the voices started at 0, 100 and 200 are at 300, 200 and 100.
    EXPECT_EQ(Left(Mix(1)).front(), 300 + 200 + 100);
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 1);  // all busy: the one from t = 0 starts over
    // The restarted voice reads 0, while the others have moved on to 201 and 101.
    EXPECT_EQ(Left(Mix(1)).front(), 0 + 201 + 101);

    // Stop pauses every voice, and resume brings them all back where they were.
    StopSoundMem(h);
    EXPECT_TRUE(Silent(Mix(50)));
    PlaySoundMem(h, DX_PLAYTYPE_BACK, 0);
    // Each voice advanced one frame before the stop and continues from there: 1 + 202 + 102.
    EXPECT_EQ(Left(Mix(1)).front(), 1 + 202 + 102);

    // A compressed sound has one voice: a second start restarts it.
    const std::string oggPath = Put("one.bgm", MakeOgg(1, 44100, 3000, 440.0));
    // Although three voices are asked for, the second start must reproduce the first 500 frames
    // exactly, so the single voice starts over rather than a second one being added.
    const int streamed = LoadSoundMem(oggPath.c_str(), 3, -1);
    StopSoundMem(h);
    PlaySoundMem(streamed, DX_PLAYTYPE_BACK, 1);
    const Samples fresh = Mix(500);
    PlaySoundMem(streamed, DX_PLAYTYPE_BACK, 1);
    EXPECT_EQ(Mix(500), fresh);
}

// ---------------------------------------------------------------- release and stale handles

TEST_F(SoundTest, InitSoundMemSilencesAndReleasesEverything) {
    const std::string dc = Put("dc.wav", MakeWave(1, 44100, 16, Samples(5000, 1000)));
    const int effect = LoadSoundMem(dc.c_str());
    // This pair uses the same file as both intro and loop.
    const int music = LoadSoundMem2(dc.c_str(), dc.c_str());
    const int track = LoadSoundMem(Put("t.bgm", MakeOgg(2, 44100, 8000, 440.0)).c_str());
    for (int h : {effect, music, track}) PlaySoundMem(h, DX_PLAYTYPE_LOOP, 1);
    EXPECT_FALSE(Silent(Mix(100)));
    // After InitSoundMem, every earlier handle reports -1 and can no longer be played.
    EXPECT_EQ(InitSoundMem(), 0);
    EXPECT_TRUE(Silent(Mix(2000)));
    for (int h : {effect, music, track}) {
        EXPECT_EQ(CheckSoundMem(h), -1);
        EXPECT_EQ(PlaySoundMem(h, DX_PLAYTYPE_BACK, 1), -1);
    }
    EXPECT_TRUE(Silent(Mix(100)));
}

TEST_F(SoundTest, ReleasedAndForeignHandlesDoNothing) {
    const std::string dc = Put("dc.wav", MakeWave(1, 44100, 16, Samples(5000, 1000)));
    const int gone = LoadSoundMem(dc.c_str());
    EXPECT_EQ(DeleteSoundMem(gone), 0);
    const int live = LoadSoundMem(dc.c_str());  // may reuse the released slot
    ASSERT_GT(live, 0);
    // Even when the slot is reused, the new handle must differ from the released one, so the stale
    // value cannot reach the new sound.
    EXPECT_NE(live, gone);
    PlaySoundMem(live, DX_PLAYTYPE_LOOP, 1);

    // 0, -1, a released handle, an arbitrary number, and live with bit 30 flipped must all be
    // rejected by every call, without affecting live.
    for (int h : {0, -1, gone, 12345, live ^ 1 << 30}) {
        EXPECT_EQ(PlaySoundMem(h, DX_PLAYTYPE_BACK, 1), -1) << h;
        EXPECT_EQ(PlaySoundMem(h, DX_PLAYTYPE_BACK, 0), -1) << h;
        EXPECT_EQ(StopSoundMem(h), -1) << h;
        EXPECT_EQ(CheckSoundMem(h), -1) << h;
        EXPECT_EQ(ChangeVolumeSoundMem(0, h), -1) << h;
        EXPECT_EQ(DeleteSoundMem(h), -1) << h;
    }
    // The live sound went on untouched at full volume.
    EXPECT_EQ(CheckSoundMem(live), 1);
    EXPECT_EQ(Left(Mix(1)).front(), 1000);
    // StopMusic and StopSoundFile return 0 and leave handle sounds playing.
    EXPECT_EQ(StopMusic(), 0);
    EXPECT_EQ(StopSoundFile(), 0);
    EXPECT_EQ(CheckSoundMem(live), 1);
}

// ---------------------------------------------------------------- the device

TEST_F(SoundTest, DeviceThreadPlaysSoundsThroughWhileTheGameCalls) {
    // SDL's dummy driver runs the callback on its own thread in real time, like a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Opens the real device, whose callback mixes on SDL's own thread, so the calls below race
    // with the mixing.
    platform::StartSoundDevice(true);
    // 2205 frames at 22050 Hz last 0.1 s.
    const int effect = LoadSoundMem(Put("blip.wav", MakeWave(1, 22050, 16, Samples(2205, 9000))).c_str());
    const int music = LoadSoundMem2(Put("05a.bgm", MakeOgg(2, 44100, 4410, 300.0)).c_str(),
                                    Put("05b.bgm", MakeOgg(1, 22050, 2205, 600.0)).c_str());
    ASSERT_GT(effect, 0);
    ASSERT_GT(music, 0);
    PlaySoundMem(music, DX_PLAYTYPE_BACK, 1);
    PlaySoundMem(effect, DX_PLAYTYPE_BACK, 1);
    const auto start = std::chrono::steady_clock::now();
    int calls = 0;
    // The 0.1 s effect ends on its own while the game thread keeps poking the music.
    while (CheckSoundMem(effect) == 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        // A volume change every millisecond, plus a stop and resume on every 50th call, drives
        // handle changes from the game thread while the device thread mixes. The 5 s cap ends the
        // loop if the effect never finishes.
        ChangeVolumeSoundMem(100 + calls % 150, music);
        if (calls % 50 == 0) {
            StopSoundMem(music);
            PlaySoundMem(music, DX_PLAYTYPE_BACK, 0);
        }
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(CheckSoundMem(effect), 0);
    EXPECT_EQ(CheckSoundMem(music), 1);  // the pair loops for ever
    platform::StopSoundDevice();
    // After StopSoundDevice, the music handle reports -1.
    EXPECT_EQ(CheckSoundMem(music), -1);  // closing the device releases the sounds
    unsetenv("SDL_AUDIODRIVER");
}

// When the display goes away the X library calls exit(): the static destructors then run
// while the device thread mixes. The disk driver with no delay mixes without a pause, so a
// sound table torn down under it shows (under AddressSanitizer) as a use after free.
TEST_F(SoundTest, ExitWhileTheDeviceMixesIsClean) {
    // The threadsafe style runs the death-test statement in a freshly started copy of the test
    // program, so the sound device is opened only in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A looping 4000-frame effect at 22050 Hz and a 48 kHz Ogg pair keep the mixer both resampling
    // and decoding when the exit comes.
    const std::string effect = Put("loop.wav", MakeWave(1, 22050, 16, MonoOf(4000, [](int i) { return i % 300; })));
    const std::string music = Put("loop.bgm", MakeOgg(2, 48000, 9000, 440.0));
    // The child uses the disk driver writing to /dev/null with no delay. It starts eight effect
    // handles of three voices each and one pair, lets them mix for 50 ms, then calls std::exit(3).
    // The test passes only if the process ends with code 3; any stderr output is accepted.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
            setenv("SDL_DISKAUDIODELAY", "0", 1);
            platform::StartSoundDevice(true);
            for (int i = 0; i < 8; ++i) PlaySoundMem(LoadSoundMem(effect.c_str(), 3), DX_PLAYTYPE_LOOP, 1);
            PlaySoundMem(LoadSoundMem2(music.c_str(), music.c_str()), DX_PLAYTYPE_LOOP, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
