#pragma once

#include "framework/IEffect.h"
#include "dsp/effects/libFXVinylSimulator.h"

#include <cstdint>
#include <memory>

namespace Tarq::fx
{
// The chain's vinylizer: a thin wrapper around the vinyl simulator, which owns no buffers of its
// own beyond the wobble's two delay lines, allocated here.
class Vinylizer : public IEffect
{
  public:
    static constexpr int kNumParams = libFX::libFXVinylSimulator::kNumParams;
    static constexpr int kNoiseSlots = libFX::libFXVinylSimulator::kSlots;

    // `randomState` is the program-wide random state the simulator seeds its noise from.
    explicit Vinylizer(std::uint32_t& randomState);

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // Registers a recorded loop (signed 8-bit, 44.1 kHz, one array per channel; owned by the caller).
    void setNoise(int slot, const std::int8_t* left, const std::int8_t* right, std::int64_t frames) noexcept;
    // True when the slot already plays these samples: setting them again would rewind it.
    bool holdsNoise(int slot, const std::int8_t* left, const std::int8_t* right, std::int64_t frames) const noexcept;

    float params[kNumParams];
    libFX::libFXVinylSimulator simulator;

  private:
    struct Registration
    {
        const std::int8_t* channels[2] = {};
        libFX::NoiseSample sample;
    };
    Registration noises[kNoiseSlots];
};
} // namespace Tarq::fx
