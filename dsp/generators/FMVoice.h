#pragma once

#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/HalfBandDecimator.h"

#include <cstdint>

namespace Tarq
{
// Per voice and operator state of the FM generator.
struct FMOperatorVoice
{
    float sustainBase = 0.0f;
    // Per-voice modulation inputs; ratio is stored x32, offset x1000 (Hz).
    float levelOffset = 0.0f, feedbackOffset = 0.0f, ratioOffset = 0.0f, offsetOffset = 0.0f;
    float attackOffset = 0.0f, decayOffset = 0.0f, sustainOffset = 0.0f, releaseOffset = 0.0f, phaseOffset = 0.0f;
    // Refreshed by the control tick.
    float outputLevel = 0.0f;
    float feedbackAmount = 0.0f;
    float ratio = 0.0f;
    float offset = 0.0f;
    double phase = 0.0;
    float previousOutput = 0.0f;
    // gate, time step, hold position 2, then (Initial, attack), (Peak, decay), (sustain, release), (End, max).
    float envelope[11] = {};
    float envelopePosition = 0.0f;
    float envelopeValue = 0.0f;

    float* offsets() noexcept { return &levelOffset; }
    const float* offsets() const noexcept { return &levelOffset; }
};

struct FMVoice
{
    std::uint8_t released = 0;
    float leftGain = 0.0f, rightGain = 0.0f;
    float noteFrequency = 0.0f;
    float voiceGain = 1.0f;
    float levelOffset = 0.0f, panOffset = 0.0f, driveOffset = 0.0f;
    // The pan angle whose cosine and sine were last worked out (NaN: none yet), kept until the pan moves.
    float panAngle = __builtin_nanf("");
    float panCos = 1.0f, panSin = 0.0f;
    FMOperatorVoice ops[4];
    HalfBandDecimator finalStage;
    HalfBandDecimator firstStage;
    GeneratorDrive drive;
};

// What setPreset derives per operator: the waveform's weights and partial tables.
struct FMOperatorTables
{
    float sineWeight = 0.0f, partialsWeight = 0.0f, noiseWeight = 0.0f;
    std::int16_t harmonics[16] = {};
    std::int16_t codes[16] = {};
    std::int16_t magnitudes[16] = {};
};
} // namespace Tarq
