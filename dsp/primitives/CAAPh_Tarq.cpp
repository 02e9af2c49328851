/*
 * Runs each channel through an optional low-pass, a feedback sum and a chain of all-passes, then
 * mixes the result with the untouched input. Setters clamp a value, keep it in the core and pass
 * it to a smoother as its target. controlStep, called from process about once per millisecond,
 * moves the smoothers and turns them into filter coefficients. The sample loop takes its settings
 * from these, apart from the stage count and the low-pass switch, which act at once. After create
 * the smoothers glide up from 0 unless reset first snaps them to their targets.
 */
#include "dsp/primitives/CAAPh_Tarq.h"

#include "dsp/primitives/Limit.h"

#include <cmath>
#include <new>
#include <sleef.h>

namespace Tarq
{
// The position in this table is the parameter index, and the getter table must keep the same
// order: 0 is dry, 3 the stage count, 8 the stereo phase.
const CAAPh_Tarq::Setter CAAPh_Tarq::setters[kNumParameters] = {
    &CAAPh_Tarq::setDry,      &CAAPh_Tarq::setWet,     &CAAPh_Tarq::setLowPass,
    &CAAPh_Tarq::setStages,   &CAAPh_Tarq::setLow,     &CAAPh_Tarq::setHigh,
    &CAAPh_Tarq::setFeedback, &CAAPh_Tarq::setLfoRate, &CAAPh_Tarq::setStereoPhase};
const CAAPh_Tarq::Getter CAAPh_Tarq::getters[kNumParameters] = {
    &CAAPh_Tarq::getDry,      &CAAPh_Tarq::getWet,     &CAAPh_Tarq::getLowPass,
    &CAAPh_Tarq::getStages,   &CAAPh_Tarq::getLow,     &CAAPh_Tarq::getHigh,
    &CAAPh_Tarq::getFeedback, &CAAPh_Tarq::getLfoRate, &CAAPh_Tarq::getStereoPhase};

std::unique_ptr<CAAPh_Tarq> CAAPh_Tarq::create(float rate) noexcept
{
    std::unique_ptr<CAAPh_Tarq> phaser(new (std::nothrow) CAAPh_Tarq());
    if (!phaser) return nullptr;
    phaser->state.reset(new (std::nothrow) PhaserCore());
    // Returning here also frees the phaser, so no caller meets an object with an empty core
    // pointer.
    if (!phaser->state) return nullptr;
    PhaserCore& c = *phaser->state;
    // Set before setSampleRate, which copies it to the smoother's target. At 44100 Hz this gives
    // 20000 and the low-pass stays off; at 32000 Hz it gives 16000 and the low-pass is on.
    c.lowPassFreq = std::min(0.5f * rate, 20000.0f);
    c.lowPassOn = c.lowPassFreq < 19999.0f;
    phaser->setSampleRate(rate);
    return phaser;
}

CAAPh_Tarq::~CAAPh_Tarq() = default;

float CAAPh_Tarq::normalisedEnd(float hz) const noexcept
{
    // Past half the rate the end becomes 1, where the coefficient (1 - x) / (1 + x) is 0 and a
    // stage is a plain one-sample delay. Otherwise 3000 Hz at a rate of 48000 gives 0.0625.
    return hz > 0.5f * state->rate ? 1.0f : hz / state->rate;
}

void CAAPh_Tarq::setSampleRate(float rate) noexcept
{
    PhaserCore& c = *state;
    c.rate = rate;
    c.invRate = 1.0f / rate;
    c.msSamples = 0.001f * rate;
    c.msSamplesInt = std::int32_t(c.msSamples);
    c.fourRate2 = 4.0f * rate * rate;
    c.eightRate2 = 8.0f * rate * rate;
    c.twoRate = 2.0f * rate;
    c.piOverRate = 3.1415927f / rate;
    c.lpMin = 0.0005f * rate;
    c.lpMax = 0.4999f * rate;
    c.freqLow = limit(c.freqLow, 60.0f, 16000.0f);
    c.freqHigh = limit(c.freqHigh, 60.0f, 16000.0f);
    c.lowEnd = normalisedEnd(c.freqLow);
    c.highEnd = normalisedEnd(c.freqHigh);
    // A 3 kHz one-pole, stepped once per millisecond.
    const float e = std::exp(-18849.557f / rate);
    for (Smoother& s : c.smooth)
    {
        // The two weights add up to 1, so a smoother settles on its target. At 44100 Hz b is about
        // 0.652, and each step covers about 35% of the remaining distance.
        s.a = 1.0f - e;
        s.b = e;
    }
    // Zero makes the next processed sample run controlStep, so the coefficients follow the new
    // rate before that sample is filtered.
    c.countdown = 0;
    for (auto& channel : c.lpState)
        for (auto& section : channel)
            section[0] = section[1] = 0.0f;
    // No cutoff equals -1, so an active low-pass is designed again for the new rate.
    c.lowPassDesignedFor = -1.0f;

    c.smooth[PhaserCore::sDry].target = c.dry;
    c.smooth[PhaserCore::sWet].target = c.wet;
    c.smooth[PhaserCore::sFeedback].target = c.feedback;
    c.smooth[PhaserCore::sStereoPhase].target = c.stereoPhase;
    c.smooth[PhaserCore::sLowEnd].target = c.lowEnd;
    c.smooth[PhaserCore::sHighEnd].target = c.highEnd;
    c.smooth[PhaserCore::sLowPass].target = c.lowPassFreq;
    c.smooth[PhaserCore::sLfoRate].target = c.lfoRate;
    c.smooth[PhaserCore::sLfoOn].target = c.lfoOn;
}

float CAAPh_Tarq::getSampleRate() noexcept
{
    return state->rate;
}

void CAAPh_Tarq::reset() noexcept
{
    PhaserCore& c = *state;
    for (auto& channel : c.state)
        for (float& s : channel)
            s = 0.0f;
    for (auto& channel : c.lpState)
        for (auto& section : channel)
            section[0] = section[1] = 0.0f;
    c.phaseL = c.phaseR = 0.0f;
    c.lastOut[0] = c.lastOut[1] = 0.0f;
    c.direction = 1.0f;
    for (Smoother& s : c.smooth)
        s.state = s.target;
    c.lowPassDesignedFor = -1.0f;
}

void CAAPh_Tarq::setParameter(int index, float value) noexcept
{
    if (index >= 0 && index < kNumParameters) (this->*setters[index])(value);
}

float CAAPh_Tarq::getParameter(int index) noexcept
{
    return index >= 0 && index < kNumParameters ? (this->*getters[index])() : 0.0f;
}

// The clamps take a value below the lower bound to the bound, never to its magnitude.
void CAAPh_Tarq::setDry(float v) noexcept
{
    state->dry = limit(v, 0.0f, 1.0f);
    state->smooth[PhaserCore::sDry].target = state->dry;
}

void CAAPh_Tarq::setWet(float v) noexcept
{
    state->wet = limit(v, 0.0f, 1.0f);
    state->smooth[PhaserCore::sWet].target = state->wet;
}

void CAAPh_Tarq::setLowPass(float v) noexcept
{
    state->lowPassFreq = limit(v, 20.0f, 20000.0f);
    state->lowPassOn = state->lowPassFreq < 19999.0f;
    state->smooth[PhaserCore::sLowPass].target = state->lowPassFreq;
}

void CAAPh_Tarq::setStages(float v) noexcept
{
    // Non-finite input is caught first because converting it to an integer is undefined. 4.9
    // becomes 4 and 0.3 becomes 1.
    const float t = std::isfinite(v) ? limit(std::trunc(v), 1.0f, float(kMaxStages)) : 1.0f;
    state->stages = std::int32_t(t);
}

void CAAPh_Tarq::setLow(float v) noexcept
{
    state->freqLow = limit(v, 60.0f, 16000.0f);
    state->lowEnd = normalisedEnd(state->freqLow);
    state->smooth[PhaserCore::sLowEnd].target = state->lowEnd;
}

void CAAPh_Tarq::setHigh(float v) noexcept
{
    // Nothing orders the two ends: with high below low the sweep depth is negative and the LFO
    // moves down from low.
    state->freqHigh = limit(v, 60.0f, 16000.0f);
    state->highEnd = normalisedEnd(state->freqHigh);
    state->smooth[PhaserCore::sHighEnd].target = state->highEnd;
}

void CAAPh_Tarq::setFeedback(float v) noexcept
{
    state->feedback = limit(v, -0.95f, 0.95f);
    state->smooth[PhaserCore::sFeedback].target = state->feedback;
}

void CAAPh_Tarq::setLfoRate(float v) noexcept
{
    state->lfoRate = limit(v, 0.0f, 5.0f);
    // The switch is smoothed too and scales the sweep depth, so stopping the LFO lets the sweep
    // sink to the low end instead of jumping there.
    state->lfoOn = state->lfoRate > 1e-5f ? 1.0f : 0.0f;
    state->smooth[PhaserCore::sLfoRate].target = state->lfoRate;
    state->smooth[PhaserCore::sLfoOn].target = state->lfoOn;
}

void CAAPh_Tarq::setStereoPhase(float v) noexcept
{
    state->stereoPhase = limit(v, 0.0f, 180.0f);
    state->smooth[PhaserCore::sStereoPhase].target = state->stereoPhase;
}

// Fourth-order Butterworth low-pass by the bilinear transform, as two sections with K = 1 / tan(pi
// f / rate). The gains of both are gathered in lpGain, which process applies once. At a quarter of
// the rate K is 1, so lpA1 is 0 and lpGain about 0.094.
void CAAPh_Tarq::designLowPass(float f) noexcept
{
    PhaserCore& c = *state;
    const float w = c.twoRate * Sleef_tanf_u35(c.piOverRate * f);
    const float K = c.twoRate / w, K2 = K * K;
    const float damping[2] = {1.847759f, 0.765367f};
    c.lpGain = 1.0f;
    for (int s = 0; s < 2; ++s)
    {
        const float a0 = K2 + damping[s] * K + 1.0f;
        const float inv = 1.0f / a0;
        c.lpA1[s] = 2.0f * (1.0f - K2) * inv;
        c.lpA2[s] = (K2 - damping[s] * K + 1.0f) * inv;
        c.lpGain *= inv;
    }
}

void CAAPh_Tarq::controlStep() noexcept
{
    PhaserCore& c = *state;
    // The low-pass smoother is left out because it moves only while its filter is being
    // redesigned, further down.
    for (int i = 0; i < PhaserCore::kSmoothers; ++i)
        if (i != PhaserCore::sLowPass) c.smooth[i].move();

    // The sweep uses the phases of the previous step.
    const float low = c.smooth[PhaserCore::sLowEnd].state, high = c.smooth[PhaserCore::sHighEnd].state;
    const float depth = c.smooth[PhaserCore::sLfoOn].state * (high - low);
    const float phases[2] = {c.phaseL, c.phaseR};
    for (int ch = 0; ch < 2; ++ch)
    {
        // Squaring the phase keeps the sweep longer near the low end. With low 0.01, high 0.07 and
        // phase 0.5, x is 0.25 * 0.06 + 0.01 = 0.025 and the first coefficient about 0.951.
        const float x = phases[ch] * phases[ch] * depth + low;
        const float first = (1.0f - x) / (1.0f + x);
        c.coefficient[ch][0] = c.coefficient[ch][1] = first;
        float s = 1.0f;
        // All 16 coefficients are worked out whatever the stage count, so the count can rise
        // between two control steps.
        for (int k = 3; k <= kMaxStages; ++k)
        {
            s *= 0.957f; // 0.957^(k - 2)
            c.coefficient[ch][k - 1] = (1.0f - s * x) / (1.0f + s * x);
        }
    }

    // The phase covers 2 per LFO cycle, up and back. At 1 Hz a control step adds 0.002; at the 5
    // Hz limit it adds 0.01, so a single reflection is enough.
    const float step = 2.0f * c.smooth[PhaserCore::sLfoRate].state * c.invRate;
    c.phaseL += step * c.msSamples * c.direction;
    if (c.phaseL > 1.0f)
    {
        // Folds the overshoot back: 1.004 becomes 0.996 and the phase then falls.
        c.phaseL = 2.0f - c.phaseL;
        c.direction = -c.direction;
    }
    else if (c.phaseL < 0.0f)
    {
        c.phaseL = -c.phaseL;
        c.direction = -c.direction;
    }
    // The right phase is the left one shifted by degrees / 180 and folded at 1. At 90 degrees 0.8
    // gives 1.3, then 0.7; at 180 degrees the right side mirrors the left as 1 - phaseL.
    float r = c.phaseL + c.smooth[PhaserCore::sStereoPhase].state * (1.0f / 180.0f);
    if (r > 1.0f) r = 2.0f - r;
    c.phaseR = std::fabs(r);

    if (c.lowPassOn && c.lowPassDesignedFor != c.lowPassFreq)
    {
        Smoother& lp = c.smooth[PhaserCore::sLowPass];
        lp.move();
        designLowPass(limit(lp.state, c.lpMin, c.lpMax));
        // Within 2 Hz the design counts as current, which stops the tangent being computed every
        // millisecond. A new cutoff differs from this mark and so restarts the glide by itself.
        if (std::fabs(lp.state - c.lowPassFreq) <= 2.0f) c.lowPassDesignedFor = c.lowPassFreq;
    }
}

void CAAPh_Tarq::process(float** channels, int numSamples) noexcept
{
    if (numSamples <= 0) return;
    PhaserCore& c = *state;
    for (int i = 0; i < numSamples; ++i)
    {
        // With msSamplesInt at 44 the counter stands at 43 after a step, 43 samples pass, and the
        // next one steps again.
        if (c.countdown-- < 1)
        {
            c.countdown += c.msSamplesInt;
            controlStep();
        }
        const float dry = c.smooth[PhaserCore::sDry].state, wet = c.smooth[PhaserCore::sWet].state;
        const float fb = c.smooth[PhaserCore::sFeedback].state;
        const int stages = c.stages;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = channels[ch][i];
            float u = x;
            if (c.lowPassOn)
            {
                u *= c.lpGain;
                for (int s = 0; s < 2; ++s)
                {
                    // Transposed direct form with the numerator 1, 2, 1.
                    float* z = c.lpState[ch][s];
                    const float y = u + z[0];
                    z[0] = 2.0f * u - c.lpA1[s] * y + z[1];
                    z[1] = u - c.lpA2[s] * y;
                    u = y;
                }
            }
            // The all-passes have gain 1 at every frequency, so the setter's limit of 0.95 either
            // way keeps the loop decaying.
            u += fb * c.lastOut[ch];
            const float* k = c.coefficient[ch];
            float* st = c.state[ch];
            for (int s = 0; s < stages; ++s)
            {
                // First-order all-pass with a single state: low frequencies pass unchanged and
                // those near half the rate come out inverted, which makes the notches once mixed
                // with dry.
                const float y = st[s] - k[s] * u;
                st[s] = k[s] * y + u;
                u = y;
            }
            // Taken before the mix, so the wet level does not change the feedback.
            c.lastOut[ch] = u;
            channels[ch][i] = u * wet + x * dry;
        }
    }
}
} // namespace Tarq
