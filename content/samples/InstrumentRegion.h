#pragma once

#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tarq
{
// One sample of an instrument file: an audio file (SFZ), or a range of the sound font's shared sample data
// (SF2), positions in frames of that shared buffer.
struct InstrumentSample
{
    juce::File file;
    const juce::AudioBuffer<float>* buffer = nullptr;
    double sampleRate = 44100.0;
    i64 start = 0;
    i64 end = 0;
    juce::String name;
};

// One region of an instrument, with the opcodes the import reads; defaults as the SFZ format gives them.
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
    u8 lokey = 0, hikey = 127, lovel = 0, hivel = 127;
    Trigger trigger = Trigger::attack;
    i64 offset = 0;
    i64 end = 0; // 0: not given
    LoopMode loopMode = LoopMode::sampleDefault;
    i64 loopStart = 0, loopEnd = 0;
    int pitchKeycenter = 60;
    int seqPosition = 1;
    float pan = 0.0f; // -100..100
    float ampegAttack = 0.0f, ampegHold = 0.0f, ampegDecay = 0.0f, ampegRelease = 0.0f;
    float ampegSustain = 100.0f; // percent

    bool isRelease() const noexcept { return trigger == Trigger::release || trigger == Trigger::releaseKey; }
};
} // namespace Tarq
