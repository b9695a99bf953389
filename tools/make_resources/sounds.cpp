// The stand-in sound effects (short generated blips, sweeps and noise bursts) and music
// (a few seconds of generated tunes: an intro and a loop that joins itself without a seam).
#include <cmath>
#include <vector>

#include "paint.h"

namespace {

// Builds an effect from a silent buffer of the given length. Each voice is mixed in with one
// shared noise source seeded per effect, so noise voices are repeatable from run to run. The
// low-pass step runs only for a positive amount, so the 0.0 default skips it, and every effect is
// passed to Normalise with 0.7.
Sound Render(double seconds, const std::vector<Voice>& voices, uint32_t seed, double lowPass = 0.0) {
    Sound sound = MakeSilence(seconds);
    NoiseSource noise{seed};
    for (const Voice& v : voices) AddVoice(sound, v, noise);
    if (lowPass > 0.0) LowPass(sound, lowPass);
    Normalise(sound, 0.7);
    return sound;
}

// Shorthand for the effect table: the arguments go into Voice in the same order as the parameters.
// Only the trailing volume, attack and vibrato have defaults.
Voice V(Wave w, double start, double len, double hz0, double hz1, double vol = 0.6, double attack = 0.005,
        double vibrato = 0.0) {
    return Voice{w, start, len, hz0, hz1, vol, attack, vibrato};
}

}  // namespace

Sound MakeSoundEffect(int id) {
    // Each id gets its own seed, so two effects built from the same noise voices still differ,
    // while rebuilding one id gives the same samples.
    uint32_t seed = 0x51u + static_cast<uint32_t>(id) * 7919u;
    switch (id) {
        // Each render length is a little longer than the last voice's end. For example, here 0.06
        // s of tone sits in 0.07 s, and for SeItem the last note starts at 0.14 and ends at 0.31
        // inside 0.32.
        case SeSelect: return Render(0.07, {V(WaveSquare, 0, 0.06, 1320, 1320, 0.5)}, seed);
        case SeEnter:
            return Render(0.18, {V(WaveSquare, 0, 0.06, 880, 880), V(WaveSquare, 0.06, 0.1, 1320, 1320)}, seed);
        case SeCancel:
            return Render(0.18, {V(WaveSquare, 0, 0.06, 660, 660), V(WaveSquare, 0.06, 0.1, 440, 440)}, seed);
        case SeJump: return Render(0.16, {V(WaveSquare, 0, 0.15, 300, 800, 0.5)}, seed);
        case SeDmg:
            return Render(0.3, {V(WaveNoise, 0, 0.28, 3000, 800, 0.6), V(WaveSquare, 0, 0.25, 220, 110, 0.5)}, seed);
        case SeDoll:
            return Render(0.22, {V(WaveTriangle, 0, 0.1, 900, 1400), V(WaveTriangle, 0.1, 0.11, 1400, 1000)}, seed);
        case SePonyu: return Render(0.28, {V(WaveSine, 0, 0.27, 500, 200, 0.8, 0.005, 2.0)}, seed);
        case SeSl: return Render(0.18, {V(WaveNoise, 0, 0.17, 9000, 3000, 0.7, 0.03)}, seed, 0.5);
        case SeItem:
            return Render(0.32,
                          {V(WaveSine, 0, 0.08, 1046, 1046), V(WaveSine, 0.07, 0.08, 1318, 1318),
                           V(WaveSine, 0.14, 0.17, 1568, 1568)},
                          seed);
        case SeHit:
            return Render(0.12, {V(WaveNoise, 0, 0.08, 5000, 1000, 0.6), V(WaveSquare, 0, 0.11, 160, 80, 0.6)}, seed);
        case SeDoll2:
            return Render(0.26, {V(WaveTriangle, 0, 0.12, 1200, 700), V(WaveTriangle, 0.12, 0.13, 700, 1300)}, seed);
        case SeGod:
            // Three voices of equal length and volume with the same attack and vibrato, plus a
            // fourth entering 0.05 s later and ending at 0.9 with the others.
            return Render(0.95,
                          {V(WaveSine, 0, 0.9, 523, 523, 0.4, 0.1, 0.2), V(WaveSine, 0, 0.9, 659, 659, 0.4, 0.1, 0.2),
                           V(WaveSine, 0, 0.9, 784, 784, 0.4, 0.1, 0.2), V(WaveSine, 0.05, 0.85, 1046, 1046, 0.3, 0.1)},
                          seed);
        case SeBomb:
            return Render(0.72, {V(WaveNoise, 0, 0.7, 1500, 100, 0.8), V(WaveSine, 0, 0.6, 90, 40, 0.8)}, seed, 0.3);
        case SeAir: return Render(0.36, {V(WaveNoise, 0, 0.35, 800, 3000, 0.5, 0.12)}, seed, 0.4);
        case SeAir2: return Render(0.32, {V(WaveNoise, 0, 0.3, 1200, 4000, 0.5, 0.08)}, seed, 0.5);
        case SeAir2b: return Render(0.36, {V(WaveNoise, 0, 0.35, 3000, 800, 0.5, 0.02)}, seed, 0.5);
        case SeMiso:
            return Render(0.42,
                          {V(WaveSquare, 0, 0.07, 784, 784, 0.4), V(WaveSquare, 0.06, 0.07, 988, 988, 0.4),
                           V(WaveSquare, 0.12, 0.07, 1175, 1175, 0.4), V(WaveSquare, 0.18, 0.22, 1568, 1568, 0.4)},
                          seed);
        case SeEdead:
            return Render(0.32, {V(WaveNoise, 0, 0.3, 2500, 300, 0.6), V(WaveSquare, 0, 0.25, 600, 100, 0.5)}, seed);
        case SeBunsha: {
            std::vector<Voice> voices;
            // Five short blips stepping upward. Blip i starts at i × 0.05 s and runs 0.035 s, from
            // 400 + 120i to 420 + 120i Hz. The last one (i = 4, 880 to 900 Hz) ends at 0.235 s,
            // inside the 0.3 s buffer.
            for (int i = 0; i < 5; ++i)
                voices.push_back(V(WaveSquare, i * 0.05, 0.035, 400 + 120 * i, 420 + 120 * i, 0.5));
            return Render(0.3, voices, seed);
        }
        case SeFue: return Render(0.42, {V(WaveSine, 0, 0.4, 800, 1600, 0.7, 0.03, 0.5)}, seed);
        case SeOrder:
            return Render(0.22, {V(WaveTriangle, 0, 0.08, 660, 660), V(WaveTriangle, 0.08, 0.12, 990, 990)}, seed);
        case SeOshot1: return Render(0.13, {V(WaveSquare, 0, 0.12, 1400, 500, 0.5)}, seed);
        case SeOshot2: return Render(0.2, {V(WaveSaw, 0, 0.18, 900, 300, 0.6)}, seed);
        case SeOshot3:
            return Render(0.13, {V(WaveSquare, 0, 0.1, 2000, 800, 0.5), V(WaveNoise, 0, 0.08, 6000, 2000, 0.3)}, seed);
        case SeCaution:
            return Render(0.5,
                          {V(WaveSquare, 0, 0.1, 880, 880, 0.5), V(WaveSquare, 0.18, 0.1, 880, 880, 0.5),
                           V(WaveSquare, 0.36, 0.1, 880, 880, 0.5)},
                          seed);
        case SeFusion:
            return Render(0.85,
                          {V(WaveSine, 0, 0.8, 440, 880, 0.4, 0.05), V(WaveSine, 0, 0.8, 554, 1108, 0.4, 0.05),
                           V(WaveSine, 0, 0.8, 659, 1318, 0.4, 0.05)},
                          seed);
        case SeMiso2:
            return Render(0.42,
                          {V(WaveTriangle, 0, 0.07, 1568, 1568), V(WaveTriangle, 0.06, 0.07, 1175, 1175),
                           V(WaveTriangle, 0.12, 0.07, 988, 988), V(WaveTriangle, 0.18, 0.22, 784, 784)},
                          seed);
        case SeOshot2b: return Render(0.22, {V(WaveSaw, 0, 0.2, 700, 250, 0.6)}, seed);
        case SeFusionb:
            return Render(
                0.65, {V(WaveSine, 0, 0.6, 330, 990, 0.5, 0.05), V(WaveTriangle, 0, 0.6, 495, 1485, 0.3, 0.05)}, seed);
        case SeFusionc:
            return Render(1.05,
                          {V(WaveSine, 0, 1.0, 523, 523, 0.4, 0.02, 1.0), V(WaveSine, 0, 1.0, 784, 784, 0.4, 0.02, 1.0),
                           V(WaveSine, 0, 1.0, 1046, 1046, 0.4, 0.02, 1.0)},
                          seed);
        case SeBlock:
            return Render(0.2, {V(WaveNoise, 0, 0.18, 2000, 600, 0.7), V(WaveSquare, 0, 0.12, 300, 150, 0.4)}, seed);
        case SeEshot1: return Render(0.13, {V(WaveSquare, 0, 0.12, 600, 300, 0.5)}, seed);
        case SeEshot2: return Render(0.17, {V(WaveTriangle, 0, 0.16, 500, 200, 0.7)}, seed);
        case SeEshot3: return Render(0.22, {V(WaveSaw, 0, 0.2, 400, 150, 0.6)}, seed);
        // Any id without a case still yields a sound: a 0.04 s 1000 Hz sine in a 0.05 s buffer.
        default: return Render(0.05, {V(WaveSine, 0, 0.04, 1000, 1000)}, seed);
    }
}

namespace {

// Small generator for the tunes' note choices.
struct Dice {
    uint32_t state;
    // One linear congruential step per call, wrapping modulo 2^32 through unsigned overflow. The
    // result takes the upper bits (state >> 16) and reduces them to 0..n-1, for n of at least 1.
    // Every call advances the state, so the order and number of rolls decide the whole tune.
    int Roll(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
};

// Per-track settings read by AddBars and MakeMusic. Root is a MIDI note number fed to ScaleNote,
// and bars sets the loop length as bars × 4 beats.
struct TuneStyle {
    int bpm;
    int root;  // midi note of the key
    bool minor;
    Wave lead;
    int bars;  // bars of the loop (4 beats each)
    bool drums;
};

TuneStyle StyleOf(int track) {
    switch (track) {
        case MusicTitle: return {108, 62, false, WaveTriangle, 4, false};
        case MusicBoss: return {150, 57, true, WaveSquare, 4, true};
        case MusicLastBoss: return {162, 55, true, WaveSaw, 4, true};
        case MusicCredits: return {92, 60, false, WaveSine, 4, false};
        case MusicStageClear: return {132, 60, false, WaveSquare, 2, true};
        case MusicDefeat: return {80, 57, true, WaveTriangle, 2, false};
        case MusicSpecial: return {172, 64, false, WaveSquare, 4, true};
        default: {
            // Stages A..H: each its own key, pace and colour.
            static const TuneStyle stages[8] = {
                {120, 60, false, WaveTriangle, 4, true}, {126, 62, true, WaveSquare, 4, true},
                {112, 65, false, WaveSine, 4, true},     {132, 57, true, WaveTriangle, 4, true},
                {138, 63, false, WaveSquare, 4, true},   {118, 59, true, WaveSaw, 4, true},
                {144, 61, false, WaveTriangle, 4, true}, {150, 56, true, WaveSquare, 4, true}};
            // A track below MusicStageFirst or eight or more past it falls back to the first stage
            // style rather than indexing outside the table.
            int s = track - MusicStageFirst;
            return stages[(s >= 0 && s < 8) ? s : 0];
        }
    }
}

// Maps a scale degree, which may be negative or above 6, to a MIDI note. The octave uses floor
// division, so degree −1 gives octave −1 and step 6, which is root − 12 + 11 in major. Degree 9
// gives octave 1 and step 2, which is root + 16 in major.
int ScaleNote(const TuneStyle& style, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = style.minor ? minor : major;
    int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    int step = degree - octave * 7;
    return style.root + 12 * octave + scale[step];
}

// Beats alternate: even beats get a low sine sweep from 140 to 45, odd beats a noise burst. Every
// beat also gets a quiet 0.04 s noise tick half a beat later. The wrap flag is passed through to
// each AddVoice call.
void AddDrums(Sound& sound, double beat, int beats, NoiseSource& noise, bool wrap) {
    for (int b = 0; b < beats; ++b) {
        double t = b * beat;
        if (b % 2 == 0)
            AddVoice(sound, Voice{WaveSine, t, 0.18, 140, 45, 0.7, 0.002, 0}, noise, wrap);
        else
            AddVoice(sound, Voice{WaveNoise, t, 0.14, 4000, 2500, 0.35, 0.002, 0}, noise, wrap);
        AddVoice(sound, Voice{WaveNoise, t + beat / 2, 0.04, 9000, 9000, 0.12, 0.001, 0}, noise, wrap);
    }
}

// Chord roots per bar, as scale degrees.
const int Progression[4] = {0, 5, 3, 4};

void AddBars(Sound& sound, const TuneStyle& style, int firstBar, int bars, double beat, Dice& dice, NoiseSource& noise,
             bool wrap) {
    // The lead's degree starts one octave above the key and carries over from bar to bar within a
    // call.
    int degree = 7;
    for (int bar = 0; bar < bars; ++bar) {
        int chord = Progression[(firstBar + bar) % 4];
        double barStart = bar * 4 * beat;
        // Bass: the chord's root on every beat, an octave below the key.
        for (int b = 0; b < 4; ++b) {
            // chord − 7 puts the root one octave down by degree, and the −12 drops another octave.
            // Odd beats add 12 back, so the bass alternates between two octaves.
            int note = ScaleNote(style, chord - 7) - 12 + ((b % 2) ? 12 : 0);
            AddVoice(sound,
                     Voice{WaveTriangle, barStart + b * beat, beat * 0.9, NoteHz(note), NoteHz(note), 0.45, 0.01, 0},
                     noise, wrap);
        }
        // Pad: the chord held through the bar.
        for (int k = 0; k < 3; ++k) {
            // Degrees chord, chord + 2 and chord + 4 make the triad on the bar's chord root.
            int note = ScaleNote(style, chord + 2 * k);
            AddVoice(sound, Voice{WaveSine, barStart, beat * 4, NoteHz(note), NoteHz(note), 0.12, 0.2, 0}, noise, wrap);
        }
        // Lead: eighth notes walking the scale, leaning on the chord.
        for (int e = 0; e < 8; ++e) {
            // One eighth in five on average is a rest. A rest consumes only this roll, which
            // shifts every later roll.
            if (dice.Roll(5) == 0) continue;
            int move = dice.Roll(5) - 2;
            degree += move;
            // On the first and third beat of each bar, the random step is replaced by a chord tone
            // one octave up: chord + 7 plus 0, 2 or 4.
            if (e % 4 == 0) degree = chord + 7 + 2 * dice.Roll(3);
            // The clamp keeps the lead between degree 4 and degree 14, roughly an
            // octave-and-a-half span above the key.
            if (degree < 4) degree = 4;
            if (degree > 14) degree = 14;
            int note = ScaleNote(style, degree);
            // One note in three lasts a full beat (0.95 beat). It then overlaps the next eighth
            // instead of leaving a gap.
            double len = beat * (dice.Roll(3) == 0 ? 1.0 : 0.5) * 0.95;
            AddVoice(sound,
                     Voice{style.lead, barStart + e * beat / 2, len, NoteHz(note), NoteHz(note), 0.35, 0.01, 0.1},
                     noise, wrap);
        }
    }
}

}  // namespace

Sound MakeMusic(int track, MusicPart part) {
    TuneStyle style = StyleOf(track);
    // Rounding to a whole number of samples per beat makes every later length an exact multiple.
    // At 150 bpm a beat is SampleRate × 0.4 samples, so a 16-beat loop is exactly 16 × beatSamples
    // long. The double beat is then recomputed from the rounded count, so note times line up with
    // that buffer.
    long beatSamples = std::lround(SampleRate * 60.0 / style.bpm);
    double beat = static_cast<double>(beatSamples) / SampleRate;
    // Both seeds mix the track and part, so the intro and loop of one track use different noise
    // and note choices, yet each is reproducible.
    NoiseSource noise{0x1234u + static_cast<uint32_t>(track) * 31u + static_cast<uint32_t>(part)};
    Dice dice{0xC0FFEEu + static_cast<uint32_t>(track) * 977u + static_cast<uint32_t>(part) * 13u};

    if (part == MusicLoop) {
        int beats = style.bars * 4;
        Sound sound;
        // The loop buffer is exactly style.bars × 4 beats. The bars and drums are added with wrap
        // set to true; the one-shot pieces pass false, and the intro omits the argument.
        sound.samples.assign(static_cast<size_t>(beatSamples * beats), 0.0f);
        AddBars(sound, style, 0, style.bars, beat, dice, noise, true);
        if (style.drums) AddDrums(sound, beat, beats, noise, true);
        Normalise(sound, 0.6);
        return sound;
    }
    if (part == MusicIntro) {
        // One bar: a rising arpeggio over a held chord, then a short drum fill into the loop.
        Sound sound;
        sound.samples.assign(static_cast<size_t>(beatSamples * 4), 0.0f);
        // Pad: the key's triad (degrees 0, 2, 4) held for the whole bar with a slow 0.3 attack.
        for (int k = 0; k < 3; ++k) {
            int note = ScaleNote(style, 2 * k);
            AddVoice(sound, Voice{WaveSine, 0, beat * 4, NoteHz(note), NoteHz(note), 0.15, 0.3, 0}, noise);
        }
        for (int i = 0; i < 6; ++i) {
            // Six half-beat notes over the first three beats, at degrees 7, 9, 11, then 14, 16,
            // 18: the same triad climbed through two octaves above the key.
            int note = ScaleNote(style, 7 + 2 * (i % 3) + 7 * (i / 3));
            AddVoice(sound, Voice{style.lead, i * beat / 2, beat / 2 * 0.95, NoteHz(note), NoteHz(note), 0.35, 0.01, 0},
                     noise);
        }
        // Four quarter-beat noise hits fill beat four, with volume rising from 0.2 to 0.35.
        for (int i = 0; i < 4; ++i)
            AddVoice(sound, Voice{WaveNoise, 3 * beat + i * beat / 4, beat / 4, 5000, 3000, 0.2 + 0.05 * i, 0.002, 0},
                     noise);
        Normalise(sound, 0.6);
        return sound;
    }
    // Single pieces, played once.
    Sound sound;
    if (track == MusicStageClear) {
        sound.samples.assign(static_cast<size_t>(beatSamples * 8), 0.0f);
        const int line[8] = {7, 9, 11, 14, 11, 14, 14, 14};
        // Six half-beat notes run from beat 0 to 2.5. The sixth (degree 14) is held 3.5 beats with
        // vibrato, ending at beat 6.
        for (int i = 0; i < 6; ++i) {
            int note = ScaleNote(style, line[i]);
            double len = (i == 5) ? beat * 3.5 : beat / 2;
            AddVoice(sound,
                     Voice{WaveSquare, i * beat / 2, len, NoteHz(note), NoteHz(note), 0.35, 0.01, i == 5 ? 0.2 : 0},
                     noise);
        }
        // The chord enters at beat 2.5 under the held note and lasts to beat 7.5, inside the
        // 8-beat buffer.
        for (int k = 0; k < 3; ++k) {
            int note = ScaleNote(style, 2 * k);
            AddVoice(sound, Voice{WaveTriangle, beat * 2.5, beat * 5, NoteHz(note), NoteHz(note), 0.2, 0.05, 0}, noise);
        }
        AddDrums(sound, beat, 3, noise, false);
    } else if (track == MusicDefeat) {
        sound.samples.assign(static_cast<size_t>(beatSamples * 8), 0.0f);
        // Degrees fall one step per beat from 11 to 7. The last note starts at beat 4, is held 4
        // beats to fill the buffer, and ends 3% below its starting frequency.
        const int line[5] = {11, 10, 9, 8, 7};
        for (int i = 0; i < 5; ++i) {
            int note = ScaleNote(style, line[i]);
            double len = (i == 4) ? beat * 4 : beat * 0.9;
            AddVoice(
                sound,
                Voice{WaveTriangle, i * beat, len, NoteHz(note), NoteHz(note) * (i == 4 ? 0.97 : 1.0), 0.4, 0.02, 0.15},
                noise);
        }
        for (int k = 0; k < 3; ++k) {
            // Degrees −7, −5 and −3 form the key's triad one octave down, held through all 8
            // beats.
            int note = ScaleNote(style, 2 * k - 7);
            AddVoice(sound, Voice{WaveSine, 0, beat * 8, NoteHz(note), NoteHz(note), 0.15, 0.5, 0}, noise);
        }
    } else {
        // The heroine's special state: two quick bars, twice, ending on the key.
        sound.samples.assign(static_cast<size_t>(beatSamples * 20), 0.0f);
        AddBars(sound, style, 0, 4, beat, dice, noise, false);
        AddDrums(sound, beat, 16, noise, false);
        for (int k = 0; k < 3; ++k) {
            int note = ScaleNote(style, 7 + 2 * k);
            // The closing chord (degrees 7, 9, 11) starts at beat 16 and runs the final 4 beats.
            AddVoice(sound, Voice{WaveSquare, 16 * beat, beat * 4, NoteHz(note), NoteHz(note), 0.25, 0.01, 0.2}, noise);
        }
    }
    Normalise(sound, 0.6);
    return sound;
}
