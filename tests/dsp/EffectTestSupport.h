#pragma once

#include "framework/IEffect.h"
#include "framework/primitives/FPControlStack.h"
#include "tests/dsp/FilterTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

namespace EffectTest
{
using FilterTest::kRate;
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

// Runs a stereo signal through anything with process(float**, n) in blocks of `block` samples.
template <typename P> void run(P& p, Stereo& s, size_t block = 64)
{
    for (size_t pos = 0; pos < s.size(); pos += block)
    {
        const size_t n = std::min(block, s.size() - pos);
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        p.process(ch, int(n));
    }
}

template <typename P> void runSilence(P& p, size_t n)
{
    Stereo s(n);
    run(p, s);
}

// The impulse response of the left (or right) output to an impulse in both inputs.
template <typename P> std::vector<float> impulseResponse(P& p, size_t n = 8192, bool right = false)
{
    Stereo s = FilterTest::impulse(n);
    run(p, s);
    return right ? s.right : s.left;
}

// Steady gain in dB of a sine in both inputs, measured on the second half of the output.
template <typename P> double sineGainDb(P& p, float hz, bool right = false, size_t n = 16384, float amplitude = 0.25f)
{
    Stereo s = FilterTest::sine(hz, n, amplitude);
    const double in = FilterTest::rms(s.left, n / 2, n);
    run(p, s);
    return FilterTest::toDb(FilterTest::rms(right ? s.right : s.left, n / 2, n) / in);
}

// Largest over smallest RMS of consecutive windows: how strongly the level moves over time.
inline double levelSwingDb(const std::vector<float>& v, size_t from, size_t window)
{
    double lo = 1e30, hi = 0;
    for (size_t pos = from; pos + window <= v.size(); pos += window)
    {
        const double r = FilterTest::rms(v, pos, pos + window);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    return FilterTest::toDb(hi / std::max(lo, 1e-30));
}

// Finite, bounded output on full-scale noise; returns the peak (or infinity when not finite).
template <typename P> float noisePeak(P& p, size_t n = 44100, std::uint32_t seed = 777)
{
    Stereo s = FilterTest::noise(n, 1.0f, seed);
    run(p, s, 37);
    const auto l = FilterTest::check(s.left), r = FilterTest::check(s.right);
    if (!l.finite || !r.finite) return INFINITY;
    return std::max(l.peak, r.peak);
}

// Frequency of the deepest dip of an impulse response between lo and hi (0.5 % grid).
inline double notchFrequency(const std::vector<float>& ir, double lo, double hi)
{
    double best = lo, bestDb = 1e9;
    for (double f = lo; f <= hi; f *= 1.005)
    {
        const double db = FilterTest::magnitudeDb(ir, f);
        if (db < bestDb)
        {
            bestDb = db;
            best = f;
        }
    }
    return best;
}

// Delay in samples of the largest absolute sample of a response.
inline size_t peakIndex(const std::vector<float>& v, size_t from = 0)
{
    size_t best = from;
    for (size_t i = from; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
    return best;
}
} // namespace EffectTest
