/*
 * Turns a stored effect setting plus its modulation amounts into the value an effect parameter
 * receives. A caller takes a row from fxGroupDestinations, finds the record that row names and
 * passes its bytes to value, which decodes the field through baseValue, combines it with the
 * amounts by the row's rule and limits the result. Equaliser band frequencies take a separate path
 * through two helpers that work in Hz and return a fraction of 22050. Rows refer to each other by
 * position in the table, so their order is part of the data. Nothing here keeps state between
 * calls.
 */
#include "tables/FxGroupDestinations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
using R = FxGroupDestination::Record;
using B = FxGroupDestination::Base;
using A = FxGroupDestination::Amount;

// In name-offset order. The vowel filter's parameters are its fader, output gain, mix and brightness.
const FxGroupDestination kRows[] = {
    {"lfo1s", R::lfo1, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"lfo1d", R::lfo1, 7, B::byteOver127, A::add, 1.0f, -1, 0.0f, 1.0f, -1},
    {"lfo2s", R::lfo2, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"lfo2d", R::lfo2, 7, B::byteOver127, A::add, 1.0f, -1, 0.0f, 1.0f, -1},
    {"fltCut", R::filter, 2, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"fltRes", R::filter, 3, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"dlyMix", R::delay, 2, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"dlyMod", R::delay, 7, B::byteOver127, A::add, 1.0f, 10, 0.0f, 1.0f, -1},
    {"dlyFbk", R::delay, 4, B::byteOver127, A::add, 1.0f, 7, 0.0f, 1.0f, -1},
    {"dlyLo", R::delay, 6, B::byteOver127, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"dlyHi", R::delay, 5, B::byteOver127, A::add, 1.0f, 8, 0.0f, 1.0f, -1},
    {"revMix", R::reverb, 2, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"revMod", R::reverb, 7, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"revDec", R::reverb, 3, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"revLo", R::reverb, 5, B::byteOver127, A::add, 1.0f, 6, 0.0f, 1.0f, -1},
    {"revHi", R::reverb, 6, B::byteOver127, A::add, 1.0f, 7, 0.0f, 1.0f, -1},
    {"revDmp", R::reverb, 26, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"revShimm", R::reverb, 29, B::byteOver127, A::add, 1.0f, 10, 0.0f, 1.0f, -1},
    {"revShift", R::reverb, 30, B::byteRaw, A::semitones24, 24.0f, 11, -12.0f, 12.0f, -1},
    {"impDry", R::impulse, 33, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"impWet", R::impulse, 34, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"impWdth", R::impulse, 80, B::wordTimes0_005, A::add, 1.0f, 8, 0.0f, 1.0f, -1},
    {"impLo", R::impulse, 39, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"impHi", R::impulse, 38, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"impMBst", R::impulse, 40, B::wordPlus240Over480, A::add, 1.0f, 6, 0.25f, 0.75f, -1},
    {"impHBst", R::impulse, 42, B::wordPlus240Over480, A::add, 1.0f, 7, 0.0f, 1.0f, -1},
    {"impInWdth", R::impulse, 86, B::wordTimes0_01, A::add, 1.0f, 10, 0.0f, 1.0f, -1},
    {"impGain", R::impulse, 82, B::wordPlus240Over480, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"glitchDry", R::glitch, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"glitchWet", R::glitch, 2, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"glitchShift", R::glitch, 6, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"glitchDepth", R::glitch, 5, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"otterDry", R::otter, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"otterWet", R::otter, 2, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"otterRatio", R::otter, 0, B::none, A::intoShared, 1.0f, -1, 0.0f, 1.0f, -1},
    {"otterRtLo", R::otter, 13, B::byteOver127, A::add, 1.0f, 6, 0.0f, 1.0f, 34},
    {"otterRtMid", R::otter, 4, B::byteOver127, A::add, 1.0f, 7, 0.0f, 1.0f, 34},
    {"otterRtHi", R::otter, 14, B::byteOver127, A::add, 1.0f, 8, 0.0f, 1.0f, 34},
    {"otterThres", R::otter, 0, B::none, A::intoShared, 1.0f, -1, 0.0f, 1.0f, -1},
    {"otterThrLo", R::otter, 11, B::byteOver127, A::add, 1.0f, 3, 0.0f, 1.0f, 38},
    {"otterThrMid", R::otter, 3, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, 38},
    {"otterThrHi", R::otter, 12, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, 38},
    {"otterLowS", R::otter, 5, B::byteOver127, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"otterHiS", R::otter, 6, B::byteOver127, A::add, 1.0f, 10, 0.0f, 1.0f, -1},
    {"otterLowG", R::otter, 7, B::byteOver127, A::add, 1.0f, 11, -1.0f, 1.0f, -1},
    {"otterMidG", R::otter, 8, B::byteOver127, A::add, 1.0f, 12, -1.0f, 1.0f, -1},
    {"otterHiG", R::otter, 9, B::byteOver127, A::add, 1.0f, 13, -1.0f, 1.0f, -1},
    {"otterEnv", R::otter, 10, B::byteOver127, A::add, 1.0f, 14, 0.0f, 1.0f, -1},
    {"eq1Frq", R::eqBand1, 2, B::wordHz, A::intoShared, 1.0f, -1, 20.0f, 18000.0f, -1},
    {"eq1FrqNew", R::eqBand1, 2, B::wordHz, A::bandFrequency, 1.0f, 1, 20.0f, 18000.0f, 48},
    {"eq1Gn", R::eqBand1, 4, B::halfPlusWordOver480, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"eq1q", R::eqBand1, 6, B::wordOver127, A::add, 1.0f, 2, 0.0f, 8.0f, -1},
    {"eq2Frq", R::eqBand2, 2, B::wordHz, A::intoShared, 1.0f, -1, 20.0f, 18000.0f, -1},
    {"eq2FrqNew", R::eqBand2, 2, B::wordHz, A::bandFrequency, 1.0f, 1, 20.0f, 18000.0f, 52},
    {"eq2Gn", R::eqBand2, 4, B::halfPlusWordOver480, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"eq2q", R::eqBand2, 6, B::wordOver127, A::add, 1.0f, 2, 0.0f, 8.0f, -1},
    {"eq3Frq", R::eqBand3, 2, B::wordHz, A::intoShared, 1.0f, -1, 20.0f, 18000.0f, -1},
    {"eq3FrqNew", R::eqBand3, 2, B::wordHz, A::bandFrequency, 1.0f, 1, 20.0f, 18000.0f, 56},
    {"eq3Gn", R::eqBand3, 4, B::halfPlusWordOver480, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"eq3q", R::eqBand3, 6, B::wordOver127, A::add, 1.0f, 2, 0.0f, 8.0f, -1},
    {"eq4Frq", R::eqBand4, 2, B::wordHz, A::intoShared, 1.0f, -1, 20.0f, 18000.0f, -1},
    {"eq4FrqNew", R::eqBand4, 2, B::wordHz, A::bandFrequency, 1.0f, 1, 20.0f, 18000.0f, 60},
    {"eq4Gn", R::eqBand4, 4, B::halfPlusWordOver480, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"eq4q", R::eqBand4, 6, B::wordOver127, A::add, 1.0f, 2, 0.0f, 8.0f, -1},
    {"hexeqGain", R::hexEq, 1, B::byteTimes0_2, A::scaled, 24.0f, 30, -24.0f, 24.0f, -1},
    {"hexeqFrq1", R::hexEq, 6, B::wordHz, A::bandFrequency, 1.0f, 2, 20.0f, 18000.0f, -1},
    {"hexeqGn1", R::hexEq, 8, B::halfPlusWordOver480, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"hexeqq1", R::hexEq, 10, B::wordOver127, A::add, 1.0f, 3, 0.0f, 8.0f, -1},
    {"hexeqFrq2", R::hexEq, 14, B::wordHz, A::bandFrequency, 1.0f, 7, 20.0f, 18000.0f, -1},
    {"hexeqGn2", R::hexEq, 16, B::halfPlusWordOver480, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"hexeqq2", R::hexEq, 18, B::wordOver127, A::add, 1.0f, 8, 0.0f, 8.0f, -1},
    {"hexeqFrq3", R::hexEq, 22, B::wordHz, A::bandFrequency, 1.0f, 12, 20.0f, 18000.0f, -1},
    {"hexeqGn3", R::hexEq, 24, B::halfPlusWordOver480, A::add, 1.0f, 14, 0.0f, 1.0f, -1},
    {"hexeqq3", R::hexEq, 26, B::wordOver127, A::add, 1.0f, 13, 0.0f, 8.0f, -1},
    {"hexeqFrq4", R::hexEq, 30, B::wordHz, A::bandFrequency, 1.0f, 17, 20.0f, 18000.0f, -1},
    {"hexeqGn4", R::hexEq, 32, B::halfPlusWordOver480, A::add, 1.0f, 19, 0.0f, 1.0f, -1},
    {"hexeqq4", R::hexEq, 34, B::wordOver127, A::add, 1.0f, 18, 0.0f, 8.0f, -1},
    {"hexeqFrq5", R::hexEq, 38, B::wordHz, A::bandFrequency, 1.0f, 22, 20.0f, 18000.0f, -1},
    {"hexeqGn5", R::hexEq, 40, B::halfPlusWordOver480, A::add, 1.0f, 24, 0.0f, 1.0f, -1},
    {"hexeqq5", R::hexEq, 42, B::wordOver127, A::add, 1.0f, 23, 0.0f, 8.0f, -1},
    {"hexeqFrq6", R::hexEq, 46, B::wordHz, A::bandFrequency, 1.0f, 27, 20.0f, 18000.0f, -1},
    {"hexeqGn6", R::hexEq, 48, B::halfPlusWordOver480, A::add, 1.0f, 29, 0.0f, 1.0f, -1},
    {"hexeqq6", R::hexEq, 50, B::wordOver127, A::add, 1.0f, 28, 0.0f, 8.0f, -1},
    {"duckerDepth", R::ducker, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"duckerShape", R::ducker, 3, B::byteOver127, A::add, 1.0f, 2, -1.0f, 1.0f, -1},
    {"duckerLength", R::ducker, 2, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"vinMix", R::vinylizer, 1, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"vinAut", R::vinylizer, 2, B::byteOver127, A::none, 1.0f, 1, 0.0f, 1.0f, -1},
    {"vinInp", R::vinylizer, 3, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"vinHum", R::vinylizer, 4, B::byteOver127, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"vinScr", R::vinylizer, 6, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"vinScrC", R::vinylizer, 7, B::byteOver127, A::add, 1.0f, 6, 0.0f, 1.0f, -1},
    {"vinCrk", R::vinylizer, 9, B::byteOver127, A::add, 1.0f, 8, 0.0f, 1.0f, -1},
    {"vinCrkC", R::vinylizer, 10, B::byteOver127, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"vinTon", R::vinylizer, 12, B::byteOver127, A::add, 1.0f, 11, 0.0f, 1.0f, -1},
    {"vinTonH", R::vinylizer, 13, B::byteOver127, A::add, 1.0f, 12, 0.0f, 1.0f, -1},
    {"vinDst", R::vinylizer, 14, B::byteOver127, A::add, 1.0f, 13, 0.0f, 1.0f, -1},
    {"vinVin", R::vinylizer, 15, B::byteOver127, A::add, 1.0f, 14, 0.0f, 1.0f, -1},
    {"vinNoi", R::vinylizer, 16, B::byteOver127, A::add, 1.0f, 15, 0.0f, 1.0f, -1},
    {"vinEng", R::vinylizer, 18, B::byteOver127, A::add, 1.0f, 17, 0.0f, 1.0f, -1},
    {"vinEngS", R::vinylizer, 19, B::byteOver127, A::add, 1.0f, 18, 0.0f, 1.0f, -1},
    {"vinAge", R::vinylizer, 20, B::byteOver127, A::add, 1.0f, 19, 0.0f, 1.0f, -1},
    {"vinAgeO", R::vinylizer, 21, B::byteOver127, A::add, 1.0f, 20, 0.0f, 1.0f, -1},
    {"vinRmb", R::vinylizer, 22, B::byteOver127, A::add, 1.0f, 21, 0.0f, 1.0f, -1},
    {"bbdMix", R::bucketDelay, 1, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"bbdTim", R::bucketDelay, 2, B::byteOver127, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"bbdLo", R::bucketDelay, 8, B::byteOver127, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"bbdHi", R::bucketDelay, 9, B::byteOver127, A::add, 1.0f, 8, 0.0f, 1.0f, -1},
    {"bbdFbk", R::bucketDelay, 3, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"bbdDrv", R::bucketDelay, 4, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"bbdAge", R::bucketDelay, 5, B::byteOver127, A::add, 1.0f, 6, 0.0f, 1.0f, -1},
    {"bbdWdth", R::bucketDelay, 6, B::byteOver127, A::add, 1.0f, 7, 0.0f, 1.0f, -1},
    {"vowMix", R::vowelFilter, 8, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"vowFde", R::vowelFilter, 6, B::byteOver127, A::add, 1.0f, 0, 0.0f, 1.0f, -1},
    {"vowOut", R::vowelFilter, 7, B::byteOver127, A::add, 1.0f, 1, 0.0f, 1.0f, -1},
    {"vowBrt", R::vowelFilter, 9, B::byteOver127, A::add, 1.0f, 3, 0.0f, 1.0f, -1},
    {"prtMix", R::particle, 1, B::byteOver127, A::add, 1.0f, 2, 0.0f, 1.0f, -1},
    {"prtDens", R::particle, 2, B::byteRaw, A::scaled, 64.0f, 3, 1.0f, 64.0f, -1},
    {"prtTim", R::particle, 3, B::byteOver127, A::add, 1.0f, 4, 0.0f, 1.0f, -1},
    {"prtFbk", R::particle, 4, B::byteOver127, A::add, 1.0f, 9, 0.0f, 1.0f, -1},
    {"prtWdth", R::particle, 5, B::byteOver127, A::add, 1.0f, 7, 0.0f, 1.0f, -1},
    {"prtLRng", R::particle, 6, B::byteRaw, A::scaled, 4.0f, 12, -2.0f, 2.0f, -1},
    {"prtHRng", R::particle, 7, B::byteRaw, A::scaled, 4.0f, 13, -2.0f, 2.0f, -1},
    {"prtLo", R::particle, 8, B::byteOver127, A::add, 1.0f, 10, 0.0f, 1.0f, -1},
    {"prtHi", R::particle, 9, B::byteOver127, A::add, 1.0f, 11, 0.0f, 1.0f, -1},
    {"prtNoi", R::particle, 10, B::byteOver127, A::add, 1.0f, 14, 0.0f, 1.0f, -1},
    {"prtMotn", R::particle, 11, B::byteOver127, A::add, 1.0f, 15, 0.0f, 1.0f, -1},
    {"prtSpc", R::particle, 12, B::byteOver127, A::add, 1.0f, 8, 0.0f, 1.0f, -1},
    {"prtVar", R::particle, 13, B::byteOver127, A::add, 1.0f, 5, 0.0f, 1.0f, -1},
    {"prtPre", R::particle, 14, B::byteOver127, A::add, 1.0f, 6, 0.0f, 1.0f, -1},
};
// The shared column holds row positions: 34 is otterRatio, 38 is otterThres, and 48, 52, 56 and 60
// are the eq1Frq to eq4Frq rows. Adding or removing a row fails this check, but swapping two rows
// does not, and would silently redirect those links.
static_assert(std::size(kRows) == 130);

// A fixed divisor for every band frequency result; it does not follow the sample rate in use.
constexpr f32 kNyquistHz = 22050.0f;
// These two limits, not the low and high columns, bound a moved band frequency. The frequency rows
// repeat the same numbers, but value does not read them for that rule, so a change in the table
// alone has no effect there.
constexpr f32 kLowestHz = 20.0f;
constexpr f32 kHighestHz = 18000.0f;
// Amounts smaller than this in either direction count as no modulation, and the frequency then
// skips both the move and its limits.
constexpr f32 kNoAmount = 0.00001f;

// Reads a signed 16-bit field, so settings below zero, such as a cut of -240, keep their sign.
f32 wordAt(const u8* bytes, u8 field) noexcept
{
    i16 w = 0;
    // Copying the bytes avoids an unaligned read, since a plain byte pointer promises no alignment
    // for a 16-bit value.
    std::memcpy(&w, bytes + field, sizeof(w));
    return f32(w);
}

// Decodes one stored field without limiting it; the callers' rules apply the limits after
// modulation has been added.
f32 baseValue(B base, const u8* bytes, u8 field) noexcept
{
    // This byte is read for every base, including the word forms and none, so field must lie
    // inside the record even in rows that ignore the result. The cast makes 0xFF count as -1
    // rather than 255.
    const f32 b = f32(i8(bytes[field]));
    switch (base)
    {
    // 127 gives 1.0 and -127 gives -1.0; -128 lands slightly below -1 and is left to the row's
    // limits.
    case B::byteOver127: return b / 127.0f;
    case B::byteRaw: return b;
    // A byte of 120 gives 24, the upper limit of hexeqGain, and 127 gives 25.4, which that limit
    // cuts back to 24.
    case B::byteTimes0_2: return 0.2f * b;
    // A word of 200 reaches 1.0; the next form needs only 100 for the same result.
    case B::wordTimes0_005: return 0.005f * wordAt(bytes, field);
    case B::wordTimes0_01: return 0.01f * wordAt(bytes, field);
    // Maps -240 to 0, 0 to 0.5 and 240 to 1.
    case B::wordPlus240Over480: return (wordAt(bytes, field) + 240.0f) / 480.0f;
    // The same straight line as the form above: -240 gives 0 and 240 gives 1.
    case B::halfPlusWordOver480: return 0.5f + wordAt(bytes, field) / 480.0f;
    // Words go well past 127 here: 1016 gives 8.0, the upper limit of the rows using this form.
    case B::wordOver127: return wordAt(bytes, field) / 127.0f;
    case B::wordHz: return wordAt(bytes, field);
    // Used by the otterRatio and otterThres rows, whose own value is not used for a parameter.
    case B::none: break;
    }
    return 0.0f;
}

// f x 2^(10 a), the same as moving its note number by 120 a; written this way a stored 0 Hz or a negative
// frequency from a damaged preset gives a finite value that the limit catches, never NaN.
f32 moveBySemitoneRule(f32 hz, f32 amount) noexcept
{
    // An amount of 0.1 doubles the frequency, so 440 Hz becomes 880 Hz, and -0.1 halves it. An
    // amount of 1 is a factor of 1024, which takes even 20 Hz past the upper limit, to 18000.
    return std::clamp(hz * std::exp2(10.0f * amount), kLowestHz, kHighestHz);
}
} // namespace

// Applies two amounts in a fixed order, each skipped when negligible. Because the older one adds
// and the newer one multiplies, swapping them would change the result. With both negligible the
// stored frequency is only divided by 22050.
f32 FxGroupDestination::equalizerFrequency(f32 storedHz, f32 olderAmount, f32 semitoneAmount) noexcept
{
    f32 hz = storedHz;
    if (std::fabs(olderAmount) >= kNoAmount)
    {
        // The older rule squares the amount, so its sign does not matter.
        const f32 x = std::min(hz / kNyquistHz + olderAmount * olderAmount, kHighestHz / kNyquistHz);
        // The sum is limited at the top above and at the bottom here. A stored 1000 Hz with an
        // older amount of 0.5 gains 0.25 x 22050 and becomes 6512.5 Hz; a stored 0 Hz with 0.02
        // would reach only 8.82 Hz and is raised to 20.
        hz = x < kLowestHz / kNyquistHz ? kLowestHz : kNyquistHz * x;
    }
    // Starts from the frequency the older rule left, already limited: 6512.5 Hz with an amount of
    // 0.1 becomes 13025 Hz, and with 0.2 it stops at 18000.
    if (std::fabs(semitoneAmount) >= kNoAmount)
        hz = moveBySemitoneRule(hz, semitoneAmount);
    // A moved frequency ends between about 0.0009 and 0.816, the two limits divided by 22050.
    return hz / kNyquistHz;
}

f32 FxGroupDestination::multiBandFrequency(f32 storedHz, f32 amount) noexcept
{
    // There is no older amount to apply here, so this equals the four-band rule with that amount
    // at zero. An unmodulated band keeps its stored frequency without the limits.
    const f32 hz = std::fabs(amount) >= kNoAmount ? moveBySemitoneRule(storedHz, amount) : storedHz;
    return hz / kNyquistHz;
}

// The modulation amount is called a because amount is the row's own rule, which the switch below
// reads. recordBytes must point to the start of the record this row names; the method has no means
// of checking that.
f32 FxGroupDestination::value(const u8* recordBytes, f32 a, f32 sharedAmount) const noexcept
{
    // Decoded before the rule is chosen, so the bytes must be readable even for a row that returns
    // 0.
    const f32 stored = baseValue(base, recordBytes, field);
    switch (amount)
    {
    // Both amounts are added before the single limit, so they can offset each other: otterRtLo
    // stored at 127 with amounts 0.5 and -0.75 gives 0.75, where limiting after the first would
    // give 0.25. A row without a shared link ignores sharedAmount, whatever the caller passes.
    case A::add: return std::clamp(stored + a + (shared >= 0 ? sharedAmount : 0.0f), low, high);
    // The scale turns the amount into the parameter's own units: prtDens stored at 16 with an
    // amount of 0.25 gives 16 + 64 x 0.25 = 32.
    case A::scaled: return std::clamp(stored + scale * a, low, high);
    // Truncation moves the value in whole steps and rounds towards zero: an amount of 0.1 gives
    // 2.4 and so 2, and -0.1 gives -2. Since revShift stores a whole number, its result stays
    // whole.
    case A::semitones24: return std::clamp(stored + std::trunc(scale * a), low, high);
    // Only vinAut uses this rule, so modulation leaves it at its stored setting, still within the
    // limits.
    case A::none: return std::clamp(stored, low, high);
    // The zero is not a setting. The caller passes this row's amount as sharedAmount to the rows
    // that link here; one otterRatio amount thus moves otterRtLo, otterRtMid and otterRtHi
    // together.
    case A::intoShared: return 0.0f;
    case A::bandFrequency:
        // The link also selects the equaliser: the four-band rows have one, the hexeq rows have
        // -1. The argument order matters, since the shared amount follows the older squared rule
        // and the row's own amount the semitone rule.
        return shared >= 0 ? equalizerFrequency(stored, sharedAmount, a) : multiBandFrequency(stored, a);
    }
    // Reached only if amount holds a value outside the enum.
    return 0.0f;
}

// The position of a row in this span is its destination offset, the same number the shared column
// uses. The span views the static table, so it stays valid while the program runs and nothing is
// copied.
std::span<const FxGroupDestination> fxGroupDestinations() noexcept
{
    return kRows;
}
} // namespace Tarq
