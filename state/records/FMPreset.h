#pragma once

#include <cstdint>

namespace Tarq
{
// One operator block of the stored FM record (144 bytes, little-endian, no gaps).
struct FMOperatorPreset
{
    std::uint8_t Enabled;
    std::int8_t Waveform;
    std::int8_t Level;
    std::int8_t Feedback;
    std::int16_t Freqratio;
    std::int16_t Freqoffset;
    std::int8_t Attack;
    std::int8_t Decay;
    std::int8_t Release;
    std::int8_t Initial;
    std::int8_t Peak;
    std::int8_t Sustain;
    std::int8_t End;
    std::int8_t Phase;
    std::int16_t userHarmonicCodes[16];
    std::int16_t userHarmonicMagnitudes[16];
    float userHarmonics[16];
};

// The stored settings of one FM oscillator: the chunk of an oscillator slot and of a ".fm" file.
struct FMPreset
{
    FMPreset() noexcept;

    std::int8_t Algorithm;
    std::uint8_t Oversampling;
    std::uint8_t reserved[2];
    FMOperatorPreset op[4];
};

static_assert(sizeof(FMOperatorPreset) == 144, "FM operator block layout");
static_assert(sizeof(FMPreset) == 580, "FM record layout");
} // namespace Tarq
