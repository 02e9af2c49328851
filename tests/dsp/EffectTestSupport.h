#pragma once

#include "dsp/effects/IEffect.h"
#include "dsp/primitives/FPControlStack.h"
#include "tests/dsp/FilterTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace EffectTest
{
using FilterTest::Stereo;

// The chain hands effects blocks of at most one control tick.
constexpr int kBlock = 44;

// Renders in place in blocks, with the render's flush-to-zero mode as the engine sets it.
inline void render(Tarq::IEffect& fx, Stereo& s, int block = kBlock)
{
    Tarq::FPControlStack fp;
    Tarq::ScopedRenderFPMode mode(fp);
    for (size_t pos = 0; pos < s.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), s.size() - pos));
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        fx.process(ch, n);
    }
}

// Index of the first sample whose magnitude reaches the threshold, or -1.
inline long firstAbove(const std::vector<float>& v, float threshold, size_t from = 0)
{
    for (size_t i = from; i < v.size(); ++i)
        if (std::fabs(v[i]) >= threshold)
            return long(i);
    return -1;
}

inline size_t peakIndex(const std::vector<float>& v, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to && i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[best]))
            best = i;
    return best;
}

// Reverberation time from the backward-integrated energy of an impulse response: three times the time
// the decay curve takes from -5 to -25 dB (T20). Returns 0 when the curve never gets that low.
inline double reverbTimeSeconds(const std::vector<float>& l, const std::vector<float>& r, size_t from, double rate)
{
    std::vector<double> edc(l.size() - from + 1, 0.0);
    for (size_t i = l.size(); i-- > from;)
        edc[i - from] = edc[i - from + 1] + double(l[i]) * l[i] + double(r[i]) * r[i];
    const double total = edc[0];
    if (!(total > 0))
        return 0;
    double t5 = -1, t25 = -1;
    for (size_t i = 0; i + 1 < edc.size(); ++i)
    {
        const double db = 10.0 * std::log10(std::max(edc[i] / total, 1e-30));
        if (t5 < 0 && db <= -5.0)
            t5 = double(i);
        if (db <= -25.0)
        {
            t25 = double(i);
            break;
        }
    }
    if (t5 < 0 || t25 < 0)
        return 0;
    return 3.0 * (t25 - t5) / rate;
}
} // namespace EffectTest
