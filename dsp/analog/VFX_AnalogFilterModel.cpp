/*
 * Runs stereo audio through a saturating two-stage core at twice the sample rate, folds the result
 * back to one sample and shapes it into the chosen response. setParameter turns values into c, r
 * and d, recompute turns these into smoother targets and a feedback amount, and run consumes them.
 * With the level bend active, run calls recompute itself for each sample, so the coefficients
 * follow the input. The signal state lives in members, which lets run be called with blocks of a
 * single sample.
 */
#include "dsp/analog/VFX_AnalogFilterModel.h"

#include <algorithm>
#include <sleef.h>

namespace Tarq
{
namespace
{
using AR = AnalogResponse;

constexpr bool isHalf(AR r)
{
    return r == AR::LowHalf || r == AR::HighHalf;
}
constexpr bool isHighPass(AR r)
{
    return r == AR::HighPass || r == AR::HighHalf;
}
constexpr bool isLowPass(AR r)
{
    return r == AR::LowPass || r == AR::LowHalf;
}

constexpr float inputGainOf(AR r, bool steep)
{
    if (r == AR::BandPass) return 0.28061551f;
    return isHighPass(r) && steep ? 0.39685026f : 0.44544935f;
}

constexpr float outputGainOf(AR r, bool steep)
{
    if (isLowPass(r)) return 2.0973661f;
    if (isHighPass(r)) return steep ? 4.7084274f : 4.1947322f;
    return steep ? 6.284997f : 3.3293612f;
}

// Soft saturator: odd, slope 1 at zero, reaches 1 at 3 and grows with slope 1/9 beyond.
inline Float4 shape(Float4 v) noexcept
{
    const Float4 v2 = v * v;
    return v * (v2 + 27.0f) / (9.0f * v2 + 27.0f);
}

// Sets a one-pole stage as the pair (1 - p, p). Both halves glide with the same step, so their sum
// stays 1 and the stage keeps unity gain at DC. 1000 Hz at 44100 Hz gives p = 0.867.
template <class Smoother> void setPole(Smoother (&pair)[2], float hz, float invRate) noexcept
{
    const float p = Sleef_expf_u10(-6.2831855f * hz * invRate);
    pair[0].target = 1.0f - p;
    pair[1].target = p;
}

inline float maxLane(Float4 v) noexcept
{
    const Float4 a = abs4(v);
    return std::max(std::max(a[0], a[1]), std::max(a[2], a[3]));
}
} // namespace

template <AnalogResponse Response, bool Steep> VFX_AnalogFilterModel<Response, Steep>::VFX_AnalogFilterModel() noexcept
{
    sampleRate = 44100.0f;
    invSampleRate = 1.0f / 44100.0f;
    setParameter(-1, 0.0f);
}

template <AnalogResponse Response, bool Steep>
Float4 VFX_AnalogFilterModel<Response, Steep>::saturate(Float4 v) const noexcept
{
    // invG undoes g for small signals, so the slope at zero stays 1 and only the bending moves
    // outward: with g = 0.65 the curve reaches 1.54 at an input of 4.6 instead of 1 at 3.
    if constexpr (Steep && isLowPass(Response))
        return shape(g * v) * invG;
    else
        return shape(v);
}

template <AnalogResponse Response, bool Steep> void VFX_AnalogFilterModel<Response, Steep>::clearState() noexcept
{
    for (auto& s : sections)
        s = AllPass{};
    previousY = s0 = s1 = Float4{};
    for (auto& s : z)
        s = Float4{};
    fb = 0;
}

template <AnalogResponse Response, bool Steep>
void VFX_AnalogFilterModel<Response, Steep>::recompute(float cutoff) noexcept
{
    float f, Ft;
    if constexpr (isHalf(Response))
    {
        // The spread moves both halves apart on a logarithmic scale.
        const float m = 1.0162667f + 15.934667f * Sleef_powf_u10(d, 2.0f);
        // With d = 0.5, m is about 5, so a cutoff of 1000 Hz puts the low half at 200 Hz and the
        // high half at 5000 Hz.
        f = Response == AR::LowHalf ? cutoffHz / m : cutoffHz * m;
        f = std::max(0.0f, std::min(22050.0f, f));
        Ft = 2.0f * Sleef_sinf_u10(1.5707964f * f * invSampleRate);
    }
    else
    {
        cutoff = std::max(0.0f, std::min(1.0f, cutoff));
        f = 22050.0f * cutoff;
        // The same formula as for the halves, since 34636.059 is 22050 * pi/2. The factor is pi/2
        // and not pi because the core steps twice per sample. Cutoff 1 at 44100 Hz gives 2 *
        // sin(pi/4) = 1.414.
        Ft = 2.0f * Sleef_sinf_u10(34636.059f * cutoff * invSampleRate);
    }
    fcHz = f;
    F.target = Ft;
    // t runs from 0 at 7000 Hz to 1 at 22050 Hz and lowers the resonance ceiling b from 1.5216 to
    // about 0.863 near the top.
    const float t = f > 7000.0f ? (f - 7000.0f) * 6.644518e-05f : 0.0f;
    float b = 1.5216f - 0.65885299f * t * t;
    if constexpr (Response != AR::LowPass) b = std::min(b, 1.21728f);
    // The fifth root makes resonance rise early: with b = 1.5216, r = 0.1 already gives k = 0.69,
    // while r = 1 gives 1.09.
    k = r == 0.0f ? 0.0f : Sleef_powf_u10(b * r, 0.2f) * 1.00068f;
    fb = (2.0f - Ft) * k;

    if constexpr (Steep && isLowPass(Response))
    {
        const float cc = Response == AR::LowHalf ? f * 4.5351473e-05f : cutoff;
        const float y = 0.080455594f * Sleef_logf_u10(cc) - 0.85f;
        g = y > -0.35f ? y + 1.0f : 0.65f;
        invG = 1.0f / g;
        setPole(poleA, std::min(1.1f * f, 22050.0f), invSampleRate);
    }
    else if constexpr (isHighPass(Response))
    {
        float stage = 0.1f * f;
        // The two formulas meet at r = 0.1, where both give 0.3 * f, so the pole does not jump
        // there.
        if constexpr (Steep) stage = Response == AR::HighHalf && r < 0.1f ? f * (0.1f + 2.0f * r) : 0.3f * f;
        setPole(poleA, stage, invSampleRate);
    }
    else if constexpr (Steep && Response == AR::BandPass)
    {
        setPole(poleA, std::min(1.1f * f, 22050.0f), invSampleRate);
        setPole(poleB, 0.3f * f, invSampleRate);
    }
}

template <AnalogResponse Response, bool Steep>
void VFX_AnalogFilterModel<Response, Steep>::setParameter(long index, float value) noexcept
{
    if (index >= 0 && index < 3) params[index] = value;
    switch (index)
    {
    case 0:
        cutoffHz = std::max(0.0f, std::min(22050.0f, 22050.0f * value));
        c = value;
        if (c == previousC) return;
        previousC = c;
        break;
    case 1:
        r = std::min(std::max(value, 0.0f), 1.0f);
        if (r == previousR) return;
        previousR = r;
        break;
    case 2:
        d = std::min(std::max(value, 0.0f), 1.0f);
        // At most half of the cutoff can be bent away.
        bend = d * 0.5f;
        if (d == previousD) return;
        previousD = d;
        break;
    case -1:
    {
        reference = 22050.0f;
        coreScale = 0.58960003f;
        inputGain = inputGainOf(Response, Steep);
        outputGain = outputGainOf(Response, Steep);
        clearState();
        F.current = F.target = 2.0f;
        for (auto* pair : {&poleA, &poleB})
        {
            (*pair)[0].current = (*pair)[0].target = 1.0f;
            (*pair)[1].current = (*pair)[1].target = 0.0f;
        }
        // Fully open means the highest cutoff for low-pass and band-pass but cutoff 0 for
        // high-pass.
        const bool open = !isHighPass(Response);
        c = open ? 1.0f : 0.0f;
        cutoffHz = open ? 22050.0f : 0.0f;
        r = d = bend = 0.0f;
        k = 1.0f;
        // r and d are clamped to 0..1, so -1 cannot equal a new value and the next setting of
        // either is derived again.
        previousC = previousR = previousD = -1.0f;
        firstProcess = true;
        break;
    }
    default:
        return;
    }
    // While the level bend is active, process derives the coefficients every sample instead.
    if (!kHasBend || d <= 0.001f) recompute(c);
}

template <AnalogResponse Response, bool Steep>
void VFX_AnalogFilterModel<Response, Steep>::run(float* left, float* right, long numSamples) noexcept
{
    if (firstProcess)
    {
        // A resonance high enough to self-oscillate starts ringing without input.
        const float prime = inputGain * 0.25f * std::max(0.0f, std::min(1.0f, 30.0f * r - 19.8f));
        // The ramp starts at r = 0.66 and is full from about 0.693; r = 0.68 gives 0.6 of the full
        // prime.
        s0 = splat4(prime);
        s1 = Float4{};
        // Settings sent between a reset and the first run take effect at once; later ones glide by
        // 1/64 of the remaining distance per step.
        F.current = F.target;
        for (auto* pair : {&poleA, &poleB})
            for (auto& sm : *pair)
                sm.current = sm.target;
        firstProcess = false;
    }
    if (left == nullptr) return;

    constexpr bool bandCore = Response == AR::BandPass;
    for (long n = 0; n < numSamples; ++n)
    {
        const Float4 x = stereo4(left[n], right != nullptr ? right[n] : 0.0f);
        const Float4 in = inputGain * x + 1e-19f; // keeps the integrators off denormals in silence
        if constexpr (kHasBend)
            if (d > 0.001f)
            {
                const float level = std::min(1.0f, maxLane(in));
                // With c = 0.8, bend = 0.5 and a level of 0.5, the cutoff drops to 0.6. The louder
                // channel sets it for both.
                recompute(c - bend * c * level);
            }
        const Float4 u = coreScale * in;
        Float4 y[2];
        for (auto& yj : y)
        {
            // F advances twice per sample, the extra poles only once, so F settles in half the
            // time.
            const float Fj = F.advance();
            const Float4 e = u - fb * s1;
            const Float4 h = (bandCore ? s0 - u : s0) + fb * s1;
            s0 = s0 + Fj * (saturate(e) - s0);
            s1 = s1 + Fj * (saturate(h) - s1);
            yj = s1;
        }
        // The sections keep history, so y[0] must pass through them before y[1].
        const Float4 xa = sections[1](sections[0](y[0], 0.12073212f), 0.66320205f);
        const Float4 ya = sections[3](sections[2](y[0], 0.39036217f), 0.89078683f);
        const Float4 xb = sections[1](sections[0](y[1], 0.12073212f), 0.66320205f);
        const Float4 yb = sections[3](sections[2](y[1], 0.39036217f), 0.89078683f);
        // Sum of two neighbouring outputs of the half-band filter: xa with the previous yb, and xb
        // with ya. Each branch has unity gain at DC, so a steady y gives S = 4 * y; 0.25 * S is
        // the unity level.
        const Float4 S = xa + xb + ya + previousY;
        previousY = yb;

        const float qa = poleA[0].advance(), pa = poleA[1].advance();
        Float4 out;
        if constexpr (isLowPass(Response) && !Steep)
            out = outputGain * 0.5f * S;
        else if constexpr (isLowPass(Response))
        {
            z[0] = pa * z[0] + qa * (0.5f * S);
            z[1] = pa * z[1] + qa * z[0];
            out = outputGain * z[1];
        }
        else if constexpr (isHighPass(Response))
        {
            // The core's low-pass settles at u for small signals, so the subtraction cancels DC.
            // The input goes through shape as well so that both terms are saturated.
            const Float4 h = shape(u) - 0.25f * S;
            z[0] = pa * z[0] + qa * h;
            const Float4 h2 = h - z[0];
            if constexpr (Steep)
            {
                z[1] = pa * z[1] + qa * h2;
                out = outputGain * (h2 - z[1]);
            }
            else
                out = outputGain * h2;
        }
        else if constexpr (!Steep)
            out = outputGain * 0.5f * S;
        else
        {
            const float qb = poleB[0].advance(), pb = poleB[1].advance();
            z[0] = pa * z[0] + qa * (0.5f * S);
            z[1] = pa * z[1] + qa * z[0];
            z[2] = pb * z[2] + qb * z[1];
            const Float4 h2 = z[1] - z[2];
            z[3] = pb * z[3] + qb * h2;
            out = outputGain * (h2 - z[3]);
        }
        left[n] = out[0];
        if (right != nullptr) right[n] = out[1];
    }
}

// The member bodies are visible only in this source, so each combination in use has to be
// instantiated here or it will not link.
template class VFX_AnalogFilterModel<AnalogResponse::LowPass, false>;
template class VFX_AnalogFilterModel<AnalogResponse::LowPass, true>;
template class VFX_AnalogFilterModel<AnalogResponse::HighPass, false>;
template class VFX_AnalogFilterModel<AnalogResponse::HighPass, true>;
template class VFX_AnalogFilterModel<AnalogResponse::BandPass, false>;
template class VFX_AnalogFilterModel<AnalogResponse::BandPass, true>;
template class VFX_AnalogFilterModel<AnalogResponse::LowHalf, false>;
template class VFX_AnalogFilterModel<AnalogResponse::LowHalf, true>;
template class VFX_AnalogFilterModel<AnalogResponse::HighHalf, false>;
template class VFX_AnalogFilterModel<AnalogResponse::HighHalf, true>;
} // namespace Tarq
