#pragma once

#include <cstdint>

namespace libFX
{
// Base of the vinylizer's stereo processors: input and output channel pointers, bypass copies through.
class CFXBase
{
  public:
    virtual ~CFXBase() = default;

    virtual void process(float** inputs, float** outputs, int numSamples) noexcept = 0;
    virtual void setSampleRate(float rate) noexcept = 0;
    virtual float getSampleRate() noexcept { return sampleRate; }
    virtual void setTempo(float bpm) noexcept { tempo = bpm; }
    virtual float getTempo() noexcept { return tempo; }
    virtual void setParameter(int index, float value) noexcept = 0;
    virtual void reset() noexcept = 0;
    // Counts trailing silent samples; the first loud sample restarts the count and ends the scan.
    virtual void trackSilence(float** outputs, int numSamples) noexcept;
    virtual void setSilenceTimeout(std::int64_t samples) noexcept { silenceTimeout = samples; }
    virtual bool isActive() noexcept { return silentSamples < silenceTimeout; }
    virtual void clearSilence() noexcept { silentSamples = 0; }
    virtual void setBypass(bool on) noexcept { bypass = on; }
    virtual bool isBypassed() noexcept { return bypass; }
    virtual void setBlockSize(std::uint32_t samples) noexcept { blockSize = samples; }

    bool bypass = false;
    float tempo = 120.0f;
    float sampleRate = 44100.0f;
    std::int64_t silenceTimeout = 0;
    std::int64_t silentSamples = 0;
    std::uint32_t blockSize = 512;

  protected:
    // Copies input to output when bypassed; true when it did.
    bool passIfBypassed(float** inputs, float** outputs, int numSamples) noexcept;
};
} // namespace libFX
