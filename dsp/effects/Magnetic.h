/*
 * Declares the state that one audio loop carries from sample to sample: a dropout counter with two
 * smoothed gates, two oscillators with smoothed depths, and a delay line. Values that depend on
 * the rate stay at placeholders until allocate() fills them in.
 */
#pragma once

#include "framework/IEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

namespace Tarq::fx
{
// Insert magnetic tape: wow and flutter on a short shared delay, and smoothed random dropouts.
class Magnetic : public IEffect
{
  public:
    enum Param
    {
        kStereo = 3,
        kDrops,
        kDropSmooth,
        kDropDepth,
        kWow,
        kWowDepth,
        kFlutter,
        kFlutterDepth,
        kNumParams
    };
    static constexpr int kCapacity = 4410;

    static std::uint32_t hash(std::uint32_t a, std::uint32_t* afterFifth = nullptr) noexcept;

    Magnetic() = default;

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    // Matches the longest delay the oscillators can ask for: 0.015 s times a swing of 2 at full
    // wow and flutter depth.
    std::int32_t getTailSamples() noexcept override { return std::int32_t(0.03f * sampleRate); }
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    float params[kNumParams] = {0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.0f};
    // Starting the period at 1 keeps the first updatePeriod() from dividing by zero.
    std::uint32_t dropCounter = 0, dropPeriod = 1;
    float gateL = 0, gateLRise = 0, gateLFall = 0, gateR = 0, gateRRise = 0, gateRFall = 0;
    // x = 0, y = 1 puts each oscillator on the unit circle; starting both at zero would leave it
    // silent.
    float wowX = 0, wowY = 1.0f, wowCoefficient = 0, flutterX = 0, flutterY = 1.0f, flutterCoefficient = 0;
    EffectSmoother wowDepth{0.0005f, 1, 0.0005f}, flutterDepth{0.001f, 1, 0.001f};

  private:
    std::uint32_t period() const noexcept;
    void updateGates() noexcept;
    void updatePeriod() noexcept;

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay{16};
};
} // namespace Tarq::fx
