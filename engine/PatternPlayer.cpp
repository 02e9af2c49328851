/*
 * Looks up step lengths by rate index and returns a player to its stopped state.
 */
#include "engine/PatternPlayer.h"

using namespace Tarq;

namespace
{
// Rows run straight, triplet (two thirds) and dotted (one and a half); 15.0 is a quarter of a
// beat.
constexpr f64 kStepTable[PatternPlayer::kNumRates] = {3.75,  7.5,   15.0, 30.0, 60.0, 120.0, 240.0,
                                                      2.5,   5.0,   10.0, 20.0, 40.0, 80.0,  160.0,
                                                      5.625, 11.25, 22.5, 45.0, 90.0, 180.0, 360.0};
}

f64 PatternPlayer::stepTableValue(int rateIndex) noexcept
{
    // An index out of range gets entry 2, 15.0.
    return kStepTable[rateIndex >= 0 && rateIndex < kNumRates ? rateIndex : 2];
}

void PatternPlayer::clear() noexcept
{
    // The note generator and storedMode are left alone.
    restart = 0;
    tracker = nullptr;
    running = glide = chordMode = firstStep = 0;
    note = -1;
    velocity = 0;
    strum = halfBeatCount = strumCount = halfBeatToggle = swingCount = 0;
    halfBeatPhase = 0.0;
    stepLength = gateLength = 0.0;
    lengthFactor = 1.0;
    stepPhase = gatePhase = 0.0;
}
