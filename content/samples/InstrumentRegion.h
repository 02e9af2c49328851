#pragma once

#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <limits>

namespace Tarq
{
// One sample of an instrument file: an audio file of its own (SFZ), or a range of the sound font's sample data
// (SF2), which the reader streams out when the import asks for it.
struct InstrumentSample
{
    juce::File file;       // SFZ: the audio file; SF2: the sound font
    bool embedded = false; // the frames lie in the sound font's sample data
    double sampleRate = 44100.0;
    i64 start = 0; // SF2: first frame in the font's sample data
    i64 end = 0;   // SF2: the frame after the last
    juce::String name;

    i64 frames() const noexcept { return end - start; }
};

// What an instrument file may use that the import cannot play, one bit per kind the user is told about.
namespace InstrumentUnplayed
{
enum : u32
{
    filter = 1u << 0,
    pitchEnvelope = 1u << 1,
    vibrato = 1u << 2,
    tremolo = 1u << 3,
    effectSends = 1u << 4,
    keyScaledEnvelope = 1u << 5,
    chokeGroups = 1u << 6,
    fixedKeyOrVelocity = 1u << 7,
    envelopesCombined = 1u << 8,
    zonesLeftOut = 1u << 9,
    velocityCurves = 1u << 10,
    modulators = 1u << 11,
    envelopeDelay = 1u << 12,
    envelopeTimesCut = 1u << 13,
    samplesTooLong = 1u << 14,
    kindCount = 15
};
} // namespace InstrumentUnplayed

// One region of an instrument, with the values the import reads; defaults as the SFZ format gives them.
// Positions are frames of the region's own sample, and every end is exclusive (the first frame not played),
// as the user-sample record keeps them: a loop from loopStart to loopEnd plays exactly that many frames.
struct InstrumentRegion
{
    enum class Trigger
    {
        attack,
        release,
        first,
        legato,
        releaseKey
    };
    enum class LoopMode
    {
        sampleDefault,
        noLoop,
        oneShot,
        loopContinuous,
        loopSustain
    };

    InstrumentSample* sample = nullptr;
    // The right channel of a stereo pair, whose left channel is `sample`; null for a mono or stereo file.
    InstrumentSample* rightSample = nullptr;
    u8 lokey = 0, hikey = 127, lovel = 0, hivel = 127;
    Trigger trigger = Trigger::attack;
    i64 offset = 0;
    i64 end = 0; // 0: the whole sample
    LoopMode loopMode = LoopMode::sampleDefault;
    i64 loopStart = 0, loopEnd = 0; // loopEnd 0: not given (an SFZ file then takes its sample's own loop)
    int pitchKeycenter = 60;
    int transpose = 0;     // semitones added to the pitch at every key
    int tune = 0;          // cents added to the pitch at every key
    int keyTracking = 100; // cents per key away from the root
    int seqPosition = 1;
    float pan = 0.0f;    // -100..100
    float volume = 0.0f; // dB
    float ampegDelay = 0.0f, ampegAttack = 0.0f, ampegHold = 0.0f, ampegDecay = 0.0f, ampegRelease = 0.0f;
    float ampegSustain = 100.0f; // percent of full amplitude
    // Decay and release fall along a straight line in decibels: this many dB in the stage's time. A decay range
    // of 0 reaches the sustain level at the end of its time (SFZ); an SFZ release falls to silence, 90 dB.
    float decayRange = 0.0f, releaseRange = 90.0f;
    // The level follows (velocity / 127) to this power: 2, the square, is what both formats play by default.
    float velocityExponent = 2.0f;
    // How far the level may rise with the velocity: at most this many dB above (below, when negative) the region's
    // level at full velocity. A sound font's players limit a zone's total attenuation at none; with a negative
    // attenuation that holds its top velocities at one level. Unlimited for SFZ.
    float velocityCeilingDb = std::numeric_limits<float>::infinity();
    // The oscillator's velocity fade-out that plays that limit: the level is full up to fadeVelocity and falls
    // over fadeLength velocities above it (0: no fade; the region plays at full level up to hivel).
    u8 fadeVelocity = 127, fadeLength = 0;
    // What the region's file asks for that the import does not play (bits of InstrumentUnplayed).
    u32 unplayed = 0;
    // Regions of one class share one layer envelope; the import sets it before grouping.
    int envelopeClass = 0;

    bool isRelease() const noexcept { return trigger == Trigger::release || trigger == Trigger::releaseKey; }
    bool isLooped() const noexcept { return loopMode == LoopMode::loopContinuous || loopMode == LoopMode::loopSustain; }
    // The pitch shift at the root key, in cents.
    int pitchOffset() const noexcept { return 100 * transpose + tune; }
};

// The decibels a stereo zone placed at the middle of its channels' pans (-100..100) needs so that each channel
// plays at the level its sample has alone at its own pan, on its own side: the formats' players and the sample
// player all place by equal power, so a zone centred between channels hard apart needs 3.01 dB, one at a single
// pan none.
float stereoZoneGainDb(double leftPan, double rightPan);
} // namespace Tarq
