#pragma once

#include "framework/TolvenTypes.h"

#include <span>

namespace Tarq
{
// What each of an FX group's 130 own destinations drives: which record of the group holds its stored value,
// how that value and the modulation amount combine, the effect parameter it feeds and the limits. Offsets
// are those of the group names; the effect chain reads this table instead of knowing the name list.
struct FxGroupDestination
{
    enum class Record : u8
    {
        lfo1, lfo2, filter, delay, reverb, impulse, glitch, otter, eqBand1, eqBand2, eqBand3, eqBand4,
        hexEq, ducker, vinylizer, bucketDelay, vowelFilter, particle
    };

    // How the stored field becomes a value; b is the signed byte, w the signed 16-bit field at `field`.
    enum class Base : u8
    {
        none,
        byteOver127,         // b / 127
        byteRaw,             // b
        byteTimes0_2,        // 0.2 b
        wordTimes0_005,      // 0.005 w
        wordTimes0_01,       // 0.01 w
        wordPlus240Over480,  // (w + 240) / 480
        halfPlusWordOver480, // 0.5 + w / 480
        wordOver127,         // w / 127
        wordHz               // w, a frequency in Hz
    };

    enum class Amount : u8
    {
        add,          // base + amount (+ the amount of `shared`)
        scaled,       // base + scale * amount
        semitones24,  // base + trunc(24 * amount)
        none,         // base only: the amount is not read
        intoShared,   // no value of its own: its amount goes into the rows that name it as `shared`
        bandFrequency // equaliser band frequency rules; the result is Hz / 22050
    };

    const char* name;
    Record record;
    u8 field; // byte position inside the record
    Base base;
    Amount amount;
    f32 scale;
    i8 parameter; // effect parameter, or -1 for none of its own (LFO depth scales the LFO's outputs)
    f32 low, high;
    i8 shared; // offset of a second destination whose amount also counts here, or -1

    // The value for the effect parameter, from the record's bytes and the amounts of this row and of `shared`.
    f32 value(const u8* recordBytes, f32 amount, f32 sharedAmount = 0.0f) const noexcept;

    // Band frequency of the four-band equaliser from its two destinations (older rule first), as Hz / 22050.
    static f32 equalizerFrequency(f32 storedHz, f32 olderAmount, f32 semitoneAmount) noexcept;
    // Band frequency of the six-band equaliser: an amount of 1 moves it 120 semitones; as Hz / 22050.
    static f32 multiBandFrequency(f32 storedHz, f32 amount) noexcept;
};

std::span<const FxGroupDestination> fxGroupDestinations() noexcept;
} // namespace Tarq
