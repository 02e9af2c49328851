#pragma once

#include "framework/IDSPModule.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace FilterTest
{
constexpr float kRate = 44100.0f;
constexpr int kTick = 44; // the engine never renders across a control tick

struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo(size_t n = 0) : left(n), right(n) {}
    size_t size() const { return left.size(); }
};

// The cutoff setting for `hz` on the 22.05·1000^c law of the ladder and analog-model filters.
inline float logCutoffFor(double hz) { return float(std::log(hz / 22.05) / std::log(1000.0)); }

inline Stereo sine(float hz, size_t n, float amplitude = 0.5f)
{
    Stereo s(n);
    for (size_t i = 0; i < n; ++i)
        s.left[i] = s.right[i] = amplitude * float(std::sin(2.0 * M_PI * hz * double(i) / kRate));
    return s;
}

// Uniform white noise in -amplitude..amplitude, independent per channel.
inline Stereo noise(size_t n, float amplitude = 1.0f, std::uint32_t seed = 12345)
{
    Stereo s(n);
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        s.left[i] = amplitude * (float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
        seed = seed * 1664525u + 1013904223u;
        s.right[i] = amplitude * (float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
    }
    return s;
}

inline Stereo impulse(size_t n)
{
    Stereo s(n);
    s.left[0] = s.right[0] = 1.0f;
    return s;
}

// Runs a voice through the module in control-tick slices, calling `tick` and an optional per-slice hook
// before each slice as the engine's control tick does.
inline void render(Tarq::IDSPModule& m, Stereo& s, int voice = 0, const std::function<void(size_t)>& perTick = {})
{
    for (size_t pos = 0; pos < s.size(); pos += kTick)
    {
        const int n = int(std::min<size_t>(kTick, s.size() - pos));
        if (perTick)
            perTick(pos);
        m.tick(voice);
        float* ch[2] = {s.left.data() + pos, s.right.data() + pos};
        m.process(ch, n, voice);
    }
}

inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * double(v[i]);
    return std::sqrt(sum / double(to - from));
}

inline double toDb(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-30)); }

// Steady-state gain in dB of a sine through a freshly started voice; `setup` prepares the module.
inline double sineGainDb(Tarq::IDSPModule& m, float hz, const std::function<void()>& setup, float amplitude = 0.01f,
                         size_t length = 16384)
{
    setup();
    Stereo s = sine(hz, length, amplitude);
    const double in = rms(s.left, length / 2, length);
    render(m, s);
    return toDb(rms(s.left, length / 2, length) / in);
}

// Magnitude in dB at `hz` of a signal by correlation with a sine and a cosine.
inline double magnitudeDb(const std::vector<float>& v, double hz, size_t from = 0)
{
    double re = 0, im = 0;
    for (size_t i = from; i < v.size(); ++i)
    {
        const double ph = 2.0 * M_PI * hz * double(i - from) / kRate;
        re += v[i] * std::cos(ph);
        im += v[i] * std::sin(ph);
    }
    return toDb(std::sqrt(re * re + im * im));
}

struct Health
{
    bool finite = true;
    bool subnormal = false;
    float peak = 0;
};

inline Health check(const std::vector<float>& v)
{
    Health h;
    for (float x : v)
    {
        if (!std::isfinite(x))
            h.finite = false;
        else if (x != 0.0f && std::fpclassify(x) == FP_SUBNORMAL)
            h.subnormal = true;
        h.peak = std::max(h.peak, std::fabs(x));
    }
    return h;
}
} // namespace FilterTest

namespace FilterTest
{
// Steady-state gain of a fresh voice of `m` in `mode` with base cutoff and resonance.
inline double gainAt(Tarq::IDSPModule& m, int mode, float cutoff, float resonance, float hz, float amplitude = 0.01f)
{
    return sineGainDb(m, hz, [&] {
        m.setMode(mode);
        m.setParameter(0, cutoff);
        m.setParameter(1, resonance);
        m.noteOn(0);
    }, amplitude, 32768);
}

// Frequency of the largest (or smallest) gain in `lo`..`hi`, searched on a 0.5 % logarithmic grid.
inline double extremeFrequency(const std::function<double(float)>& gain, double lo, double hi, bool maximum)
{
    double best = lo, bestGain = maximum ? -1e9 : 1e9;
    for (double f = lo; f <= hi; f *= 1.005)
    {
        const double g = gain(float(f));
        if (maximum ? g > bestGain : g < bestGain)
        {
            bestGain = g;
            best = f;
        }
    }
    return best;
}

// Where the gain, falling with frequency (or rising, for a high-pass), crosses `targetDb`.
inline double crossingFrequency(const std::function<double(float)>& gain, double lo, double hi, double targetDb)
{
    const bool falling = gain(float(lo)) > gain(float(hi));
    for (int i = 0; i < 40; ++i)
    {
        const double mid = std::sqrt(lo * hi);
        if ((gain(float(mid)) > targetDb) == falling)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}
} // namespace FilterTest
