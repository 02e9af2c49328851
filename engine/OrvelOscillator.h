#pragma once

#include "dsp/generators/Generator_VirtualAnalog.h"
#include "framework/TolvenTypes.h"

#include <memory>

namespace Tarq
{
class Tolven;
}

// The runtime side of one oscillator slot: the generators it plays through and its key and velocity gains.
// Created and replaced on the thread that edits the preset; the audio thread only reads it.
struct ORVEL_OSCILLATOR
{
    Tarq::u8 synthesis = 1; // served by the virtual-analog, wavetable and FM generators
    Tarq::u8 ready = 0;     // the slot can sound
    std::unique_ptr<Tarq::Generator_VirtualAnalog> vaMain, vaOctave;
    float keyGain[128] = {};
    float velocityGain[128] = {};
    Tarq::i32 tickCounter = 0;
    Tarq::i32 variationPosition = 0;
    Tarq::i32 repeatTimer = 0;
    Tarq::i32 shiftCounter = 0;
    Tarq::i32 lastShift = 0;

    bool hasSynthGenerator() const noexcept { return vaMain != nullptr; }
};
