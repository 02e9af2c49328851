#pragma once

namespace Tarq
{
// Base of the analog filter models: stereo in-place processing with three normalised parameters
// (cutoff, resonance, drive/bend). Not to be confused with the global FX<T> of the analog effect models.
template <typename T> class FX
{
  public:
    virtual ~FX() = default;
    virtual void setSampleRate(float rate) noexcept = 0;
    virtual void process(T** buffers, long numSamples) noexcept = 0;
    // Index 0 cutoff, 1 resonance, 2 drive/bend; -1 clears all state and derives everything again.
    virtual void setParameter(long index, T value) noexcept = 0;
    virtual T getParameter(long index) noexcept { return params[index]; }

    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    T params[3] = {};
};
} // namespace Tarq
