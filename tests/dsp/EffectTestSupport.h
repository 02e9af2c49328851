#pragma once

#include "FilterTestSupport.h"
#include "dsp/effects/IEffect.h"

#include <cmath>
#include <functional>
#include <vector>

namespace FxTest
{
using FilterTest::kRate;
using FilterTest::Stereo;

// Runs the effect over the signal in blocks of one control tick, with an optional per-block hook.
inline void render(Tarq::IEffect& fx, Stereo& s, int block = 44, const std::function<void(size_t)>& perBlock = {})
{
    for (size_t pos = 0; pos < s.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), s.size() - pos));
        if (perBlock) perBlock(pos);
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        fx.process(ch, n);
    }
}

inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

inline float peak(const std::vector<float>& v, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

inline double toDb(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-30));
}

// Gain in dB of a sine through the effect, measured over the second half of the render.
inline double sineGainDb(Tarq::IEffect& fx, float hz, float amplitude = 0.1f, size_t n = 44100)
{
    Stereo s = FilterTest::sine(hz, n, amplitude);
    render(fx, s);
    return toDb(rms(s.left, n / 2, n) / (amplitude / std::sqrt(2.0)));
}

// Full-scale noise through the effect: every sample finite and within the bound.
inline bool finiteAndBounded(Tarq::IEffect& fx, float bound, size_t n = 22050)
{
    Stereo s = FilterTest::noise(n, 1.0f);
    render(fx, s);
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i]) || std::fabs(s.left[i]) > bound ||
            std::fabs(s.right[i]) > bound)
            return false;
    return true;
}
} // namespace FxTest
