/*
 * Filters a voice's block in place through a cascade of two-pole stages, each running several
 * integration steps per sample. process turns cutoff, resonance and saturation with the voice's
 * offsets into four targets, picks the cascade built for the mode, and stores the targets as the
 * start of the next block's ramp. Left and right travel together in one vector, so both get the
 * same coefficients. A note start zeroes the whole voice record, offsets included, and the first
 * block after it begins at its targets without a ramp.
 */
#include "dsp/modules/CFilter_Multimode.h"

#include "dsp/primitives/DspMath.h"

#include <cmath>
#include <cstring>
#include <sleef.h>

namespace Tarq
{
namespace
{
constexpr int kLowPass = 0, kHighPass = 1, kBandPass = 2, kNotch = 3;
constexpr float kMinStageDamping = 0.01f;
constexpr float kStageStateBound = 8.0f;

template <int Response, class Stage>
inline Float4 outputRow(const Stage& s) noexcept
{
    if constexpr (Response == kLowPass)
        return s.lp;
    else if constexpr (Response == kHighPass)
        return s.hp;
    else if constexpr (Response == kBandPass)
        return s.bp;
    else
        return s.notch;
}

template <int Response, int NumStages, int Steps, class Voice>
void runCascade(Voice& v, float* left, float* right, int n, const float (&target)[4]) noexcept
{
    // Two steps of 2g or four of g cover the same total per sample.
    constexpr float kStepScale = 4.0f / float(Steps);
    // Later stages keep more damping, except in the notch modes where the stages must stay sharp.
    constexpr float f = Response == kNotch ? 1.0f : 0.65f;
    float g = v.coefficients[0], k = v.coefficients[1], d = v.coefficients[2], a = v.coefficients[3];
    // Needs n above 0, which process checks before calling.
    const float inv = 1.0f / float(n);
    const float dg = (target[0] - g) * inv, dk = (target[1] - k) * inv, dd = (target[2] - d) * inv,
                da = (target[3] - a) * inv;
    const Float4 lo = splat4(-1.0f), hi = splat4(1.0f);
    const Float4 stateLo = splat4(-kStageStateBound), stateHi = splat4(kStageStateBound);

    for (int i = 0; i < n; ++i)
    {
        // Added before use, so the last sample runs on the targets.
        g += dg;
        k += dk;
        d += dd;
        a += da;
        const float G = g * kStepScale;
        const float K1 = 3.0f * std::min(k, d);
        const Float4 x = stereo4(left[i], right != nullptr ? right[i] : 0.0f);

        auto& s1 = v.stages[0];
        Float4 lp = s1.lp, bp = s1.bp, hp = x, bpBefore = bp;
        for (int s = 0; s < Steps; ++s)
        {
            bpBefore = bp;
            hp = x - (K1 * bp + lp);
            bp = clamp4(hp * G + bp, lo, hi);
            // Saturation makes this integrator slower for small band values: with a = 0.8, a bp of
            // 0.5 gives a factor of 0.6 and a bp of 1 gives 1.
            lp = lp + bp * G * (abs4(bp) * a + (1.0f - a));
        }
        s1.lp = lp;
        s1.bp = bp;
        s1.hp = hp;
        // Uses the band value from before the last step, the one hp was computed from, so the
        // notch equals hp plus the low-pass state of that moment.
        s1.notch = x - K1 * bpBefore;

        Float4 y = outputRow<Response>(s1);
        // In the notch modes at full resonance the later stages would be undamped resonators, and the
        // level-dependent integrator of the saturation pumps them: a little damping and a wide bound on
        // the band state (which normal signals never reach) keep them finite.
        const float K = std::max(3.0f * std::min(d, k * f + (1.0f - f)), kMinStageDamping);
        // The later stages share this K. At full resonance (k = 0) it is 3 * 0.35 = 1.05 outside
        // the notch modes, unless d is lower.
        for (int j = 1; j < NumStages; ++j)
        {
            auto& st = v.stages[j];
            // The saturation here follows the notch output the preceding stage has just produced,
            // not this stage's own band value, so A holds for all steps of the sample.
            const Float4 A = G * (abs4(v.stages[j - 1].notch) * a + (1.0f - a));
            lp = st.lp;
            bp = st.bp;
            hp = y;
            bpBefore = bp;
            for (int s = 0; s < Steps; ++s)
            {
                bpBefore = bp;
                hp = y - (K * bp + lp);
                bp = clamp4(hp * G + bp, stateLo, stateHi);
                lp = lp + A * bp;
            }
            st.lp = lp;
            st.bp = bp;
            st.hp = hp;
            st.notch = y - K * bpBefore;
            y = outputRow<Response>(st);
        }
        left[i] = y[0];
        if (right != nullptr)
            right[i] = y[1];
    }
}

} // namespace

CFilter_Multimode::CFilter_Multimode()
{
    init();
}

bool CFilter_Multimode::init() noexcept
{
    IDSPModule::init();
    reset();
    params = FilterParameters{};
    mode = LP24;
    initialised = true;
    return true;
}

void CFilter_Multimode::reset() noexcept
{
    std::memset(static_cast<void*>(voices), 0, sizeof(voices));
}

void CFilter_Multimode::noteOn(int voice) noexcept
{
    std::memset(static_cast<void*>(&voices[voice]), 0, sizeof(MultimodeVoice));
}

void CFilter_Multimode::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 0 && index < 3)
        voices[voice].modulation[index] = value;
}

void CFilter_Multimode::process(float** channels, int n, int voice) noexcept
{
    if (mode < 0 || mode >= kNumModes || sampleRate <= 0.0f)
        return;
    auto& v = voices[voice];

    const float noteZeroHz = float(tuningHz) * Sleef_powf_u10(kSemitoneRatio, -69.0f);
    const float c = clampUnit(params.values[0] + v.modulation[0]);
    // The cap keeps g at or below 2 * pi / 9, about 0.70.
    const float fc = std::min(sampleRate / 9.0f, 0.5f * noteZeroHz * Sleef_powf_u10(kSemitoneRatio, 128.0f * c));
    const float g = kTwoPi * fc / sampleRate;
    const float r = clampUnit(params.values[1] + v.modulation[1]);
    // Half resonance leaves a k of only 0.11; full resonance leaves 0.
    const float k = 1.0f - Sleef_powf_u10(r, 1.0f / 6.0f);
    // These must be exactly the modes whose cascade below runs two steps, as the damping limit d
    // depends on the step count: for g = 0.5 it is 0.25 with two and 0.625 with four.
    const bool twoSteps = mode == LP12 || mode == LP24 || mode == NT12 || mode == NT24;
    const float h = twoSteps ? 1.0f : 0.5f;
    const float d = 1.0f + h * g * (std::fabs(g) - 2.0f);
    const float sat = clampUnit(params.values[2] + v.modulation[2]);
    // Saturation fades out as the cutoff rises and is gone from g = 0.5 upwards.
    const float a = (1.0f - 2.0f * std::min(g, 0.5f)) * sat;
    const float target[4] = {g, k, d, a};

    if (!v.primed)
    {
        std::memcpy(v.coefficients, target, sizeof(target));
        v.primed = true;
    }
    if (n > 0 && channels != nullptr && channels[0] != nullptr)
    {
        float* l = channels[0];
        float* rr = channels[1];
        switch (mode)
        {
        case LP12: runCascade<kLowPass, 1, 2>(v, l, rr, n, target); break;
        case LP24: runCascade<kLowPass, 2, 2>(v, l, rr, n, target); break;
        case LP48: runCascade<kLowPass, 4, 4>(v, l, rr, n, target); break;
        case HP12: runCascade<kHighPass, 1, 4>(v, l, rr, n, target); break;
        case HP24: runCascade<kHighPass, 2, 4>(v, l, rr, n, target); break;
        case HP48: runCascade<kHighPass, 4, 4>(v, l, rr, n, target); break;
        case BP12: runCascade<kBandPass, 1, 4>(v, l, rr, n, target); break;
        case BP24: runCascade<kBandPass, 2, 4>(v, l, rr, n, target); break;
        case BP48: runCascade<kBandPass, 4, 4>(v, l, rr, n, target); break;
        case NT12: runCascade<kNotch, 1, 2>(v, l, rr, n, target); break;
        case NT24: runCascade<kNotch, 2, 2>(v, l, rr, n, target); break;
        default: runCascade<kNotch, 4, 4>(v, l, rr, n, target); break;
        }
    }
    std::memcpy(v.coefficients, target, sizeof(target));
}
} // namespace Tarq
