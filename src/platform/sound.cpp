// The kit's sound handles and our mixer: effects decoded at load, music kept
// compressed and decoded while it plays, the intro-then-loop pair, up to three
// voices per handle, all mixed with saturation on the SDL audio callback (or on
// demand in the headless backend). One mutex guards handles and voices.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DxLib.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/platform_internal.h"
#include "platform/sound_decode.h"

namespace platform {

namespace {

constexpr int kMaxVoices = 3;
constexpr int kMixBlock = 1024;
constexpr int kFullGain = 1 << 16;
// Largest sound file read into memory.
constexpr std::size_t kMaxSoundFileBytes = std::size_t(256) << 20;

struct DecoderCloser {
    void operator()(SoundDecoder* d) const { CloseSoundDecoder(d); }
};

// One file of a handle: decoded frames, or the file's bytes and the decoder that streams them.
struct SoundSegment {
    std::vector<int16_t> pcm;  // 44,100 Hz stereo
    std::vector<uint8_t> bytes;
    std::unique_ptr<SoundDecoder, DecoderCloser> decoder;  // reads from bytes; declared after them
};

enum VoiceState { kVoiceIdle = 0, kVoicePlaying, kVoiceStopped };

struct Voice {
    VoiceState state = kVoiceIdle;
    int segment = 0;        // 1 once a pair has entered its loop
    std::size_t frame = 0;  // position in a decoded segment
    bool loop = false;
    uint64_t serial = 0;    // start order, to pick the voice to restart
};

struct SoundRecord {
    SoundSegment segments[2];
    int segmentCount = 0;  // 2: intro then the loop for ever
    int voiceCount = 1;
    Voice voices[kMaxVoices];
    int gain = kFullGain;  // amplitude, 16.16
};

HandleTable<SoundRecord, kHandleSound> Sounds;
std::mutex SoundLock;
int CreateSoundDataType = DX_SOUNDDATATYPE_MEMPRESS;
uint64_t VoiceSerial = 0;
SDL_AudioDeviceID AudioDevice = 0;
bool AudioSubsystemUp = false;

// Reads the whole file through the stream layer, here on the game thread.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    if (!path) return false;
    const StreamHandle h = StreamOpen(path, 0, 1, 0);
    if (h == 0) return false;
    constexpr std::size_t kStep = 64 * 1024;
    std::size_t size = 0;
    bool ok = true;
    for (;;) {
        if (size + kStep > kMaxSoundFileBytes) {
            ok = false;
            break;
        }
        out->resize(size + kStep);
        const std::size_t got = StreamRead(out->data() + size, 1, kStep, h);
        if (got == 0) break;
        size += got < kStep ? got : kStep;
    }
    StreamClose(h);
    out->resize(ok ? size : 0);
    out->shrink_to_fit();
    return ok;
}

bool LoadSegment(const char* path, SoundSegment* seg) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) return false;
    const SoundFormat format = DetectSoundFormat(bytes.data(), bytes.size());
    if (format == kSoundUnknown) return false;
    // WAVE is raw samples already: decoding it at load costs nothing worth saving.
    if (CreateSoundDataType == DX_SOUNDDATATYPE_MEMNOPRESS || format == kSoundWave)
        return DecodeSoundFile(bytes.data(), bytes.size(), &seg->pcm);
    seg->bytes = std::move(bytes);
    seg->decoder.reset(OpenSoundDecoder(seg->bytes.data(), seg->bytes.size()));
    if (!seg->decoder) return false;
    // A file cut after its headers opens fine but has nothing to play: refused here,
    // as decoding it whole at load would refuse it.
    int16_t first[2];
    return ReadSoundDecoder(seg->decoder.get(), first, 1) == 1 && RewindSoundDecoder(seg->decoder.get());
}

int AddSound(SoundRecord record) {
    std::lock_guard<std::mutex> lock(SoundLock);
    return Sounds.Add(std::move(record));
}

// Called with the lock held.
bool RestartSegment(SoundRecord& r, Voice& v, int segment) {
    v.segment = segment;
    v.frame = 0;
    SoundSegment& seg = r.segments[segment];
    return !seg.decoder || RewindSoundDecoder(seg.decoder.get());
}

bool StartVoice(SoundRecord& r, Voice& v, bool loop) {
    if (!RestartSegment(r, v, 0)) {
        v.state = kVoiceIdle;
        return false;
    }
    v.loop = loop;
    v.serial = ++VoiceSerial;
    v.state = kVoicePlaying;
    return true;
}

void Accumulate(int32_t* acc, const int16_t* src, int frames, int gain) {
    if (gain == 0) return;
    for (int i = 0; i < frames * 2; ++i) acc[i] += (src[i] * gain) >> 16;
}

// Adds one voice's next `frames` frames into acc, moving it on; the pair goes from the
// intro into the loop and the loop back to its start within the same block, so no gap.
void MixVoice(SoundRecord& r, Voice& v, int32_t* acc, int frames, int16_t* scratch) {
    int done = 0;
    int emptyReads = 0;
    while (done < frames && v.state == kVoicePlaying) {
        SoundSegment& seg = r.segments[v.segment];
        const int want = frames - done;
        int got;
        bool ended;
        if (seg.decoder) {
            got = ReadSoundDecoder(seg.decoder.get(), scratch, want);
            Accumulate(acc + 2 * done, scratch, got, r.gain);
            ended = got < want || SoundDecoderFinished(seg.decoder.get());
        } else {
            const std::size_t total = seg.pcm.size() / 2;
            const std::size_t left = total > v.frame ? total - v.frame : 0;
            got = left < static_cast<std::size_t>(want) ? static_cast<int>(left) : want;
            Accumulate(acc + 2 * done, seg.pcm.data() + 2 * v.frame, got, r.gain);
            v.frame += static_cast<std::size_t>(got);
            ended = v.frame >= total;
        }
        done += got;
        // A file that gives nothing after a restart would spin here for ever.
        emptyReads = got == 0 ? emptyReads + 1 : 0;
        if (!ended) continue;
        bool again = false;
        if (emptyReads < 2) {
            if (r.segmentCount == 2) again = RestartSegment(r, v, 1);
            else if (v.loop) again = RestartSegment(r, v, 0);
        }
        if (!again) {
            v.state = kVoiceIdle;
            v.segment = 0;
            v.frame = 0;
        }
    }
}

void MixBlock(int16_t* out, int frames) {
    int32_t acc[kMixBlock * 2];
    int16_t scratch[kMixBlock * 2];
    std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<std::size_t>(frames));
    {
        std::lock_guard<std::mutex> lock(SoundLock);
        Sounds.ForEachLive([&](SoundRecord& r) {
            for (int i = 0; i < r.voiceCount; ++i)
                if (r.voices[i].state == kVoicePlaying) MixVoice(r, r.voices[i], acc, frames, scratch);
        });
    }
    for (int i = 0; i < frames * 2; ++i) {
        const int32_t s = acc[i];
        out[i] = static_cast<int16_t>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
    }
}

void MixFrames(int16_t* out, int frames) {
    while (frames > 0) {
        const int n = frames < kMixBlock ? frames : kMixBlock;
        MixBlock(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void AudioCallback(void*, Uint8* stream, int length) {
    MixFrames(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Releases every sound; the records die after the lock is let go.
void ReleaseAllSounds() {
    std::vector<SoundRecord> released;
    {
        std::lock_guard<std::mutex> lock(SoundLock);
        for (auto& slot : Sounds.slots)
            if (slot.live) released.push_back(std::move(slot.value));
        Sounds.Clear();
    }
}

// stderr pointed at /dev/null for a while; gives the descriptor to restore (-1: nothing done).
int HushStderr() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    if (saved < 0) return -1;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0) close(null);
        close(saved);
        return -1;
    }
    close(null);
    return saved;
}

void RestoreStderr(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// An abrupt exit (the X library calls exit() when the display goes away) runs the static
// destructors while the device thread may still be mixing: the device closes first.
void CloseSoundDeviceAtExit() {
    if (AudioDevice != 0) {
        SDL_CloseAudioDevice(AudioDevice);
        AudioDevice = 0;
    }
}

}  // namespace

void StartSoundDevice(bool realDevice) {
    if (!realDevice || AudioDevice != 0) return;
    // Registered after the tables above were built, so it runs before they are destroyed.
    static const bool closesAtExit = std::atexit(CloseSoundDeviceAtExit) == 0;
    (void)closesAtExit;
    // Without a device the game runs silent. The back-ends SDL tries (ALSA above all) print
    // their own errors straight to stderr: hushed here, and one line of ours says what it means.
    const int savedStderr = HushStderr();
    const char* failure = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = "no audio back-end";
    } else {
        AudioSubsystemUp = true;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = AudioCallback;
        SDL_AudioSpec have;
        AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (AudioDevice == 0) failure = "no sound device";
    }
    RestoreStderr(savedStderr);
    if (failure != nullptr) {
        const std::string line = std::string("Sound: ") + failure + " (" + SDL_GetError() + "), so the game goes on silent\n";
        std::fputs(line.c_str(), stderr);
        ErrorLogAdd(line.c_str());
        return;
    }
    SDL_PauseAudioDevice(AudioDevice, 0);
}

void StopSoundDevice() {
    if (AudioDevice != 0) {
        SDL_CloseAudioDevice(AudioDevice);
        AudioDevice = 0;
    }
    if (AudioSubsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        AudioSubsystemUp = false;
    }
    ReleaseAllSounds();
}

}  // namespace platform

using namespace platform;

int SetCreateSoundDataType(int type) {
    CreateSoundDataType = type == DX_SOUNDDATATYPE_MEMNOPRESS ? DX_SOUNDDATATYPE_MEMNOPRESS : DX_SOUNDDATATYPE_MEMPRESS;
    return 0;
}

int LoadSoundMem(const char* path, int bufferNum, int) {
    SoundRecord r;
    if (!LoadSegment(path, &r.segments[0])) return -1;
    r.segmentCount = 1;
    // Decoded sounds can overlap themselves; a streamed one has a single decoder.
    if (!r.segments[0].decoder) r.voiceCount = bufferNum < 1 ? 1 : (bufferNum > kMaxVoices ? kMaxVoices : bufferNum);
    return AddSound(std::move(r));
}

int LoadSoundMem2(const char* introPath, const char* loopPath) {
    SoundRecord r;
    if (!LoadSegment(introPath, &r.segments[0]) || !LoadSegment(loopPath, &r.segments[1])) return -1;
    r.segmentCount = 2;
    return AddSound(std::move(r));
}

// The test record of sound calls (headless.h).
static void RecordSound(headless::KitCallOp op, int sound, int value) {
    if (!headless::KitCallsRecorded()) return;
    headless::KitCall call;
    call.op = op;
    call.handle = sound;
    call.value = value;
    headless::AddKitCall(call);
}

int PlaySoundMem(int sound, int playType, int topPositionFlag) {
    RecordSound(headless::CallPlaySoundMem, sound, playType);
    std::lock_guard<std::mutex> lock(SoundLock);
    SoundRecord* r = Sounds.Get(sound);
    if (!r) return -1;
    const bool loop = playType == DX_PLAYTYPE_LOOP;
    if (topPositionFlag == 0) {
        // Resume what StopSoundMem paused; leave a playing handle alone.
        bool busy = false;
        for (int i = 0; i < r->voiceCount; ++i) {
            Voice& v = r->voices[i];
            if (v.state == kVoiceStopped) {
                v.state = kVoicePlaying;
                v.loop = loop;
            }
            if (v.state == kVoicePlaying) busy = true;
        }
        if (busy) return 0;
        return StartVoice(*r, r->voices[0], loop) ? 0 : -1;
    }
    Voice* chosen = nullptr;
    for (int i = 0; i < r->voiceCount && !chosen; ++i)
        if (r->voices[i].state != kVoicePlaying) chosen = &r->voices[i];
    if (!chosen) {
        chosen = &r->voices[0];
        for (int i = 1; i < r->voiceCount; ++i)
            if (r->voices[i].serial < chosen->serial) chosen = &r->voices[i];
    }
    return StartVoice(*r, *chosen, loop) ? 0 : -1;
}

int StopSoundMem(int sound) {
    RecordSound(headless::CallStopSoundMem, sound, 0);
    std::lock_guard<std::mutex> lock(SoundLock);
    SoundRecord* r = Sounds.Get(sound);
    if (!r) return -1;
    for (int i = 0; i < r->voiceCount; ++i)
        if (r->voices[i].state == kVoicePlaying) r->voices[i].state = kVoiceStopped;
    return 0;
}

int CheckSoundMem(int sound) {
    std::lock_guard<std::mutex> lock(SoundLock);
    SoundRecord* r = Sounds.Get(sound);
    if (!r) return -1;
    for (int i = 0; i < r->voiceCount; ++i)
        if (r->voices[i].state == kVoicePlaying) return 1;
    return 0;
}

int ChangeVolumeSoundMem(int volume, int sound) {
    RecordSound(headless::CallChangeVolumeSoundMem, sound, volume);
    // A power ratio: the game's squared level curve then gives an amplitude linear in the level.
    const int v = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
    const int gain = static_cast<int>(std::lround(std::sqrt(v / 255.0) * kFullGain));
    std::lock_guard<std::mutex> lock(SoundLock);
    SoundRecord* r = Sounds.Get(sound);
    if (!r) return -1;
    r->gain = gain;
    return 0;
}

int DeleteSoundMem(int sound, int) {
    SoundRecord released;
    std::lock_guard<std::mutex> lock(SoundLock);
    SoundRecord* r = Sounds.Get(sound);
    if (!r) return -1;
    released = std::move(*r);
    Sounds.Remove(sound);
    return 0;
}

int InitSoundMem(int) {
    ReleaseAllSounds();
    return 0;
}

// The game never starts the kit's file players; stopping them has nothing to do.
int StopMusic() { return 0; }
int StopSoundFile() { return 0; }

void headless::MixAudio(int16_t* out, int frames) {
    if (!out || frames <= 0) return;
    MixFrames(out, frames);
}
