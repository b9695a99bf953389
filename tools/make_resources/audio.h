// The builder's sounds: a tiny tone generator, 16-bit PCM WAV output for the effects and
// Ogg Vorbis output (fixed serial numbers) for the music. Everything is mono, 22,050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int SampleRate = 22050;

enum Wave { WaveSine, WaveSquare, WaveTriangle, WaveSaw, WaveNoise };

// One sounding note: a wave whose pitch glides from `startHz` to `endHz` (exponentially),
// shaped by a linear attack and a quadratic fade to silence at its end.
struct Voice {
    Wave wave;
    double start;   // seconds
    double length;  // seconds
    double startHz;
    double endHz;
    double volume;   // 0..1
    double attack;   // seconds
    double vibrato;  // depth in semitones (6 Hz)
};

struct Sound {
    std::vector<float> samples;
};

// Own generator for noise: the same seed gives the same hiss everywhere.
struct NoiseSource {
    uint32_t state;
};
float NextNoise(NoiseSource& noise);

Sound MakeSilence(double seconds);
// Adds the voice; with `wrap` the part past the end comes back in at the start (clean loops).
void AddVoice(Sound& sound, const Voice& voice, NoiseSource& noise, bool wrap = false);
// A simple low-pass over the whole sound (0 < amount < 1, smaller is darker).
void LowPass(Sound& sound, double amount);
void Normalise(Sound& sound, double peak);
double NoteHz(int midiNote);

bool WriteWav(const std::string& path, const Sound& sound);
// Encodes with vorbisenc; `serial` names the logical stream so that runs match byte for byte.
bool WriteOgg(const std::string& path, const Sound& sound, int serial);
