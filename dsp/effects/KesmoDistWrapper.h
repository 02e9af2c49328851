#pragma once

#include "framework/IEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace Tarq::fx
{
// Insert overdrive: a twice-oversampled distortion model with five characters ("Asymmetric",
// "Tortoise", "Neptune", "Orange", "Metal"), a dry mix and a DC blocker.
class KesmoDistWrapper : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kInGain,
        kOutGain,
        kType,
        kDrive,
        kModulation,
        kNumParams
    };
    static constexpr int kCharacters = 5;
    static constexpr int kTableSize = 2048;

    struct Glide
    {
        float current, target;
        float next() noexcept { return current += (target - current) * 0.001f; }
    };

    // Trapezoidal state-variable filter whose coefficients glide toward their targets.
    struct Filter
    {
        float rate = 0, ratio = 1;
        float cutoff = 0, resonance = 0, appliedCutoff = -1, appliedResonance = -1;
        int mode = 1;
        float a[6] = {}, target[6] = {}; // a1, a2, a3, m0, m1, m2
        float s1[2] = {}, s2[2] = {};
        bool dirty = true;

        void setRate(float engineRate) noexcept;
        void set(float cutoffControl, float resonanceControl) noexcept;
        void glide() noexcept;
        float run(int ch, float in) noexcept;
        void clear() noexcept;
    };

    // Shaping table lookup over u in -0.5..0.5.
    static float shape(int table, float u) noexcept;

    KesmoDistWrapper();
    ~KesmoDistWrapper() override;

    void reset() noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    int blockLength = 45;
    int character = 0;
    Glide inGain{0.5f, 0.5f}, outGain{0.5f, 0.5f}, drive{0, 0}, modulation{0.5f, 0.5f}, dry{0, 0}, wet{1, 1};
    float mix = 1.0f;
    float dcIn[2] = {}, dcOut[2] = {};
    Filter f1, f2;

  private:
    void setUp(int length) noexcept;
    void render(juce::dsp::AudioBlock<float>& block) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int preparedLength = 0;
};
} // namespace Tarq::fx
