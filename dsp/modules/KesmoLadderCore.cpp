/*
 * Filters one or two channels in place through a four-stage ladder with feedback. Each block turns
 * the stored settings into target coefficients; each sample moves the running values toward them,
 * solves the feedback from the stage states, saturates the result and sends it through the stages.
 * A weighted sum of the saturated input and the stage outputs makes the response low-pass or
 * high-pass. A mode change only marks a reset, which the next process call carries out.
 */
#include "dsp/modules/KesmoLadderCore.h"

#include "dsp/primitives/DspMath.h"

#include <cmath>
#include <sleef.h>

namespace Tarq
{
KesmoLadderCore::KesmoLadderCore() noexcept
{
    init(44100.0f);
    resetPending = true;
}

void KesmoLadderCore::loadMix(bool highPass) noexcept
{
    static constexpr float lowMix[5] = {0, 0, 0, 0, 1};
    // These are the coefficients of (1 - L)^4, with L one stage's low-pass: on a steady input all
    // five taps are equal and 1 - 4 + 6 - 4 + 1 = 0.
    static constexpr float highMix[5] = {1, -4, 6, -4, 1};
    for (int i = 0; i < 5; ++i)
        W[i] = highPass ? highMix[i] : lowMix[i];
}

void KesmoLadderCore::init(float rate) noexcept
{
    for (auto& st : stages)
        st = Stage{};
    k = driveGain = normaliser = phi = compensation = Smoothed{};
    stageStep = 1.0f / 64.0f;
    resetPending = true;
    invSampleRate = 1.0f / rate;
    phi.target = 1000.0f * invSampleRate;
    const float g = Sleef_tanf_u35(1000.0f * kPi * invSampleRate);
    const float G = g / (1.0f + g), b = 1.0f / (1.0f + g);
    const float weights[4] = {G * G * G * b, G * G * b, G * b, b};
    for (int i = 0; i < 4; ++i)
    {
        stages[i].G.target = G;
        stages[i].weight.target = weights[i];
    }
    normaliser.target = 1.0f;
    driveGain.target = 1.0f - 0.8f * phi.target;
    k.target = 0.4f;
    compensation.target = 0.95f;
    modeCopy = 0;
    loadMix(false);
}

void KesmoLadderCore::setParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        mode = int(std::round(value));
        if (mode != lastMode)
        {
            lastMode = modeCopy = mode;
            if (mode == 1)
                loadMix(true);
            else if (mode == 0)
                loadMix(false);
            resetPending = true;
        }
        break;
    case 1: frequency = std::min(std::max(value, 20.0f), 21000.0f); break;
    case 2: resonance = value; break;
    case 3: drive = value; break;
    default: break;
    }
}

void KesmoLadderCore::process(float* left, float* right, int n) noexcept
{
    const float ph = frequency * invSampleRate;
    const float g = Sleef_tanf_u35(kPi * ph);
    const float G = g / (1.0f + g), b = 1.0f / (1.0f + g);
    // As b equals 1 - G, a stage gives G * in + b * s. The first state still passes three more
    // stages and so counts with G^3 * b, the last with b alone.
    const float weights[4] = {G * G * G * b, G * G * b, G * b, b};
    for (int i = 0; i < 4; ++i)
    {
        stages[i].G.target = G;
        stages[i].weight.target = weights[i];
    }
    // The normaliser still uses the feedback amount of the previous block.
    normaliser.target = 1.0f / (1.0f + G * G * G * G * k.target);
    k.target = 4.0f * resonance;
    compensation.target = 1.0f - 0.5f * resonance;
    driveGain.target = (1.0f + 0.4f * drive) * (1.0f - 0.8f * ph);
    phi.target = ph;

    // Snapping comes after the targets are set, so the first sample starts on the new values
    // instead of gliding to them.
    if (resetPending)
    {
        resetPending = false;
        k.snap();
        driveGain.snap();
        normaliser.snap();
        phi.snap();
        compensation.snap();
        for (auto& st : stages)
        {
            st.G.snap();
            st.weight.snap();
            st.s = Float4{};
        }
    }
    // Without a buffer the call still sets the targets and carries out a pending reset.
    if (left == nullptr)
        return;

    constexpr float kScalarStep = 0.03f;
    for (int i = 0; i < n; ++i)
    {
        for (Smoothed* sm : {&k, &driveGain, &normaliser, &phi, &compensation})
            sm->current += (sm->target - sm->current) * kScalarStep;
        for (auto& st : stages)
            st.weight.current += (st.weight.target - st.weight.current) * stageStep;

        const Float4 S = stages[0].weight.current * stages[0].s + stages[1].weight.current * stages[1].s +
                         stages[2].weight.current * stages[2].s + stages[3].weight.current * stages[3].s;
        const Float4 x = stereo4(left[i], right != nullptr ? right[i] : 0.0f);
        const float kk = k.current;
        // Solves u = (1 + k) * x - k * (G^4 * u + S) for u, leaving the saturator aside, so the
        // loop needs no delay. The factor 1 + k makes up for the level the feedback takes away at
        // low frequencies.
        const Float4 u = normaliser.current * driveGain.current * ((1.0f + kk) * x - kk * S);

        Float4 y;
        if (u[0] < -5.0f || u[1] < -5.0f)
            y = splat4(-1.0f);
        else if (u[0] > 5.0f || u[1] > 5.0f)
            y = splat4(1.0f);
        else
        {
            // Rational approximation of tanh, close only for moderate u: u = 1 gives 11676 / 15331
            // = 0.7616.
            const Float4 u2 = u * u, u4 = u2 * u2;
            y = u * (10395.0f + 1260.0f * u2 + 21.0f * u4) / (10395.0f + 4725.0f * u2 + 210.0f * u4 + u4 * u2);
        }

        Float4 in = y, outs[4];
        for (int s = 0; s < 4; ++s)
        {
            auto& st = stages[s];
            st.G.current += (st.G.target - st.G.current) * stageStep;
            const Float4 v = st.G.current * (in - st.s);
            const Float4 out = st.s + v;
            st.s = out + v;
            outs[s] = in = out;
        }
        // Resonance 1 brings the compensation to 0.5, so the high-pass gain falls from 1 to 0.25.
        const float gain = modeCopy == 0 ? (1.25f * phi.current * (1.0f + 0.25f * kk) + 1.25f) * compensation.current
                                         : 1.5f * compensation.current - 0.5f;
        const Float4 o = (W[0] * y + W[1] * outs[0] + W[2] * outs[1] + W[3] * outs[2] + W[4] * outs[3]) * gain;
        left[i] = o[0];
        if (right != nullptr)
            right[i] = o[1];
    }
}
} // namespace Tarq
