/*
 * Distorts a stereo signal after limiting its band. The input passes two high-pass stages and two
 * low-pass stages, is amplified, shifted by an offset that follows its own level, and soft
 * clipped. A slow low-pass then removes the constant part which that offset leaves behind, before
 * dry and wet are mixed.
 */
#include "dsp/effects/Fuzzer.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
namespace
{
// One-pole coefficient for 15 Hz at 44.1 kHz.
const float kOutput = std::exp(-2.0f * float(M_PI) * 15.0f / 44100.0f);
// ln(100) over 0.1 ms and 10 ms at 44.1 kHz.
const float kAttack = std::exp(-1.0442562f);
const float kRelease = std::exp(-0.010442562f);
} // namespace

Fuzzer::Fuzzer()
{
    // No control value equals -1, so the settings below pass the equality test in setParameter.
    std::fill(std::begin(params), std::end(params), -1.0f);
    setParameter(kLowCut, 0.3f);
    setParameter(kHighCut, 0.7f);
    setParameter(kDistortion, 0.5f);
    setParameter(kFuzz, 0.5f);
}

void Fuzzer::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams || params[index] == v) return;
    storeShared(params[index], v);
    parametersChanged = true;
    // The shared part claims the indices it knows, such as mix and cut controls; what it refuses
    // is handled here.
    if (common.apply(index, v, sampleRate)) return;
    if (index == kDistortion)
        distortion.target = v;
    else if (index == kFuzz)
        fuzz.target = v;
}

float Fuzzer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Fuzzer::process(float** channels, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float gD = common.dry.next(), gW = common.wet.next();
        const float d = distortion.next();
        const float e = fuzz.next();
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = channels[ch][i];
            // Subtracting a one-pole low-pass leaves a high-pass; doing it twice doubles the
            // slope.
            const float h1 = x - lowCut1.lowPass(ch, x, common.lowCutCoefficient);
            const float h2 = h1 - lowCut2.lowPass(ch, h1, common.lowCutCoefficient);
            const float b =
                highCut2.lowPass(ch, highCut1.lowPass(ch, h2, common.highCutCoefficient), common.highCutCoefficient);
            // Cubic drive: 0 leaves the level alone, 0.5 gives 13.5 times and 1 gives 101 times.
            const float u = (100.0f * d * d * d + 1.0f) * b;
            const float m = std::fabs(u);
            float& env = envelope[ch];
            env = m + (env < m ? kAttack : kRelease) * (env - m);
            // The offset moves the signal off centre, so one half-wave clips earlier than the
            // other. It shrinks with the level, so silence stays silent.
            const float v = e * env + u;
            const float s = v / (std::fabs(v) + 1.0f);
            channels[ch][i] = x * gD + (s - output.lowPass(ch, s, kOutput)) * gW;
        }
    }
}
} // namespace Tarq::fx
