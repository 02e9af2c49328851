#pragma once

#include "framework/IEffect.h"

#include <cstdint>
#include <memory>

namespace Tarq::fx
{
// The chain's convolution reverb: each channel is convolved with its own impulse channel, the wet signal is
// wrapped in pre-delay, input width, gain, low and high cut, a two-band EQ, output width and a dry/wet mix.
// The convolvers are swapped under the engine's own region, which the audio thread only tries: a block that
// meets a rebuild passes dry.
class Impulse : public IEffect
{
  public:
    enum Param
    {
        kDry,
        kWet,
        kMix,
        kPreDelay,
        kLowCut,
        kHighCut,
        kMidBoost,
        kHighBoost,
        kOutWidth,
        kGain,
        kInWidth,
        kNumParams
    };
    static constexpr float kReferenceRate = 44100.0f;
    static constexpr int kPartition = 1024;

    Impulse();
    ~Impulse() override;

    bool needsLockToAllocate() override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void setBlockSize(std::uint32_t frames) override;
    void setSampleRate(float rate) override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // The finished response at the host rate (both arrays of the same length). Ignored while unallocated;
    // builds the convolvers off the audio thread. Null arrays or a length below 1 leave no impulse.
    void setImpulse(const float* left, const float* right, int length);
    bool hasImpulse() const noexcept;
    int getOnset() const noexcept { return onset; }

  private:
    struct Engine;
    void applyToEngine(int index) noexcept;

    float params[kNumParams] = {0.0f, 0.0f, 0.25f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f};
    int onset = 0;
    std::unique_ptr<Engine> engine;
};
} // namespace Tarq::fx
