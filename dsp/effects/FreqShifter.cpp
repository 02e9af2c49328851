/*
 * Multiplies a stereo signal by a shaped sine oscillator, with a phase offset for the right
 * channel. Setters write only smoother targets, and the sample loop moves the current values
 * towards them, so control changes do not click. Depth and gate multiply into one blend factor
 * between the dry signal and the modulated one.
 */
#include "dsp/effects/FreqShifter.h"

#include "dsp/primitives/DspMath.h"
#include "dsp/primitives/Limit.h"

#include <cmath>

namespace Tarq::fx
{
FreqShifter::FreqShifter()
{
    smoothers = {&depth, &increment, &timbre, &offset, &gate};
    depth.target = 1.0f;
    storeShared(params[kDepth], depth.target);
    // Goes through the setter to derive the increment and gate targets; 0.5 differs from the
    // initial 0, so the equality test lets it pass.
    setParameter(kFreq, 0.5f);
    offset.target = 0.0f;
    storeShared(params[kWidth], offset.target);
    storeShared(params[kTimbre], 0.0f);
    timbre.target = 100.0f;
    allocated = true;
    reset();
}

void FreqShifter::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    switch (index)
    {
    case kDepth:
        depth.target = v;
        break;
    case kFreq:
        // The frequency is 2 * 2^(160 v / 12) Hz: 2 Hz at 0, about 203 Hz at 0.5 and about 20.6
        // kHz at 1, stored as cycles per sample.
        increment.target = limit(2.0f * std::exp2(160.0f * v / 12.0f) / sampleRate, 0.0f, 1.0f);
        gate.target = v > 0.01f ? 1.0f : 0.0f;
        break;
    case kWidth:
        // Full width puts the right oscillator half a cycle behind, which inverts it against the
        // left.
        offset.target = 0.5f * v;
        break;
    case kTimbre:
        // Runs from 100 at v = 0 to 1 at v = 1, and most of the fall happens near zero: v = 0.5
        // already gives about 1.7.
        timbre.target = 100.0f - 99.0f * std::pow(std::max(v, 0.0f), 0.01f);
        break;
    default:
        break;
    }
    parametersChanged = true;
}

float FreqShifter::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void FreqShifter::process(float** channels, int n) noexcept
{
    auto step = [](EffectSmoother& s) { return s.current += (s.target - s.current) * s.coefficient; };
    for (int i = 0; i < n; ++i)
    {
        phase += step(increment);
        phase -= std::floor(phase);
        const float k = step(timbre);
        const float m = step(depth) * step(gate);
        const float off = step(offset);
        const float sl = std::sin(kTwoPi * phase);
        const float sr = std::sin(kTwoPi * (phase + off));
        // A large k leaves the sine nearly as it is, a small k flattens its tops. The factor k + 1
        // keeps the peak at exactly 1 for every k.
        channels[0][i] *= (1.0f - m) + m * sl * (k + 1.0f) / (std::fabs(sl) + k);
        channels[1][i] *= (1.0f - m) + m * sr * (k + 1.0f) / (std::fabs(sr) + k);
    }
}
} // namespace Tarq::fx
