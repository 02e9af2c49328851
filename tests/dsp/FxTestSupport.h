#pragma once

#include "tests/dsp/EffectTestSupport.h"

#include <cmath>
#include <functional>
#include <vector>

// Measures of the insert and chain effect tests on top of the shared effect test support.
namespace FxTest
{
using EffectTest::render;
using FilterTest::kRate;
using FilterTest::rms;
using FilterTest::Stereo;
using FilterTest::toDb;

// Renders in blocks with a hook before each block (given the block's start).
inline void renderEach(Tarq::IEffect& fx, Stereo& s, int block, const std::function<void(size_t)>& perBlock)
{
    for (size_t pos = 0; pos < s.size(); pos += size_t(block))
    {
        const int n = int(std::min<size_t>(size_t(block), s.size() - pos));
        perBlock(pos);
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        fx.process(ch, n);
    }
}

// A constant level on both channels.
inline Stereo constant(size_t n, float level)
{
    Stereo s(n);
    std::fill(s.left.begin(), s.left.end(), level);
    std::fill(s.right.begin(), s.right.end(), level);
    return s;
}

inline float peak(const std::vector<float>& v, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

// Gain in dB of a sine of the given amplitude, measured over the second half of the render.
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
