#pragma once

#include "dsp/primitives/Float4.h"

namespace Tarq
{
// Zero-delay-feedback ladder of four trapezoidal one-pole stages with a saturating input, both channels in
// one vector pass. Every coefficient is smoothed per sample.
class KesmoLadderCore
{
public:
    KesmoLadderCore() noexcept;

    void init(float rate) noexcept;
    void requestReset() noexcept { resetPending = true; }
    void setParameter(int index, float value) noexcept;
    void process(float* left, float* right, int n) noexcept;

    int mode = 0, lastMode = 0, modeCopy = 0;
    float frequency = 0.5f, resonance = 0.0f, drive = 0.0f;

private:
    struct Smoothed
    {
        float current, target;
        void snap() noexcept { current = target; }
    };
    struct Stage
    {
        Float4 s;
        Smoothed G, weight;
    };

    void loadMix(bool highPass) noexcept;

    float W[5] = {};
    Stage stages[4] = {};
    bool resetPending = true;
    Smoothed k{}, driveGain{}, normaliser{}, phi{}, compensation{};
    float invSampleRate = 1.0f / 44100.0f;
    float stageStep = 1.0f / 64.0f;
};
} // namespace Tarq
