/*
 * Derives the response length from the rate ratio and the pitch, reads each stored channel at one
 * fractional step per output sample, and multiplies the envelope into the result in place. build()
 * drives the helpers in that order; they keep no state, so the output depends on the arguments
 * alone.
 */
#include "dsp/effects/ImpulseResponseBuilder.h"

#include "state/records/EffectRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq::ImpulseResponseBuilder
{
namespace
{
// A damaged preset may hold anything in its floats.
float finiteOr(float v, float fallback) noexcept
{
    return std::isfinite(v) ? v : fallback;
}

// The offset counts bytes from the start of the record, and the caller keeps offset + 4 inside it.
// Copying the bytes avoids a read through a misaligned float pointer.
float floatAt(const IMPULSE_PRESET& record, std::size_t offset) noexcept
{
    float v;
    std::memcpy(&v, reinterpret_cast<const u8*>(&record) + offset, sizeof v);
    return finiteOr(v, 0.0f);
}

void resample(const i16* source, i32 frames, double step, float* target, std::size_t n) noexcept
{
    constexpr float kScale = 1.0f / 32768.0f;
    if (step == 1.0)
    {
        for (std::size_t k = 0; k < n && k < std::size_t(frames); ++k)
            target[k] = float(source[k]) * kScale;
        return;
    }
    for (std::size_t k = 0; k < n; ++k)
    {
        const double position = double(k) * step;
        // Rounding could push the position to the end; the limit keeps i + 2 on the second
        // trailing zero.
        const auto i = std::min(std::ptrdiff_t(position), std::ptrdiff_t(frames) - 1);
        const float t = float(position - double(i));
        // The stored block has one zero before and two after each channel.
        const float ym = source[i - 1], y0 = source[i], y1 = source[i + 1], y2 = source[i + 2];
        const float c1 = 0.5f * (y1 - ym);
        const float c3 = 0.5f * (y2 - ym) + 1.5f * (y0 - y1);
        const float c2 = ym - y0 + c1 - c3;
        target[k] = (((c3 * t + c2) * t + c1) * t + y0) * kScale;
    }
}
} // namespace

float pitchFactor(int pitch) noexcept
{
    // +50 gives 1.5 and -50 gives 0.75.
    return pitch >= 0 ? 1.0f + float(pitch) * 0.01f : 1.0f + float(pitch) * 0.005f;
}

float segmentGain(float a, float b, float c, float t) noexcept
{
    // Both forms hit a at t = 0 and b at t = 1, with divisors of at least 1. From 0 to 1 at t =
    // 0.5, curve 1 gives 0.33 and curve -1 gives 0.67.
    if (c >= 0.0f) return a + (b - a) * (((t - 1.0f) * (c + 1.0f)) / ((1.0f - t) * c + 1.0f) + 1.0f);
    return a + t * (b - a) * (1.0f - c) / (1.0f - c * t);
}

bool build(const ImpulseData& impulse, const IMPULSE_PRESET& record, float chainRate, std::vector<float>& left,
           std::vector<float>& right)
{
    left.clear();
    right.clear();
    if (!impulse.isLoaded() || impulse.rate <= 0 || !(chainRate > 0.0f)) return false;
    const double ratio = double(chainRate) / (double(impulse.rate) * double(pitchFactor(record.pitch)));
    const double cap = double(chainRate) * double(kMaxSeconds);
    // 1000 frames with equal rates and pitch +100 give ratio 0.5: 500 samples, read at step 2.
    const auto n = std::size_t(std::min(double(impulse.frames) * ratio, cap));
    if (n == 0) return false;
    // Reading position k / ratio must stay inside the stored frames (a capped response reads fewer).
    const double step = 1.0 / ratio;
    left.resize(n);
    right.resize(n);
    resample(impulse.left, impulse.frames, step, left.data(), n);
    if (impulse.isStereo())
        resample(impulse.right, impulse.frames, step, right.data(), n);
    else
        right = left;

    if (record.envelopeOn != 0)
    {
        const float fraction1 = std::clamp(floatAt(record, 44), 0.0f, 1.0f);
        const float fraction2 = std::clamp(floatAt(record, 48), 0.0f, 1.0f);
        const float levels[4] = {floatAt(record, 52), floatAt(record, 56), floatAt(record, 60), floatAt(record, 64)};
        const float curves[3] = {floatAt(record, 68), floatAt(record, 72), floatAt(record, 76)};
        const std::size_t end1 = std::size_t(fraction1 * float(n)), end2 = std::size_t(float(n) * fraction2);
        const std::size_t bounds[4] = {0, end1, end2, n};
        for (int s = 0; s < 3; ++s)
        {
            const std::size_t from = bounds[s], to = std::min(bounds[s + 1], n);
            // Skipping an empty segment also keeps m above zero.
            if (to <= from) continue;
            const float m = float(to - from);
            for (std::size_t j = 0; j < to - from; ++j)
            {
                // t stops just short of 1; the next segment starts on the shared level.
                const float g = segmentGain(levels[s], levels[s + 1], curves[s], float(j) / m);
                left[from + j] *= g;
                right[from + j] *= g;
            }
        }
    }
    return true;
}
} // namespace Tarq::ImpulseResponseBuilder
