#pragma once

#include <algorithm>
#include <iterator>

// Base of the analog effect models: a stereo in-place processor with a flat list of normalised parameters.
// A different interface from Tarq::FX<T>, the base of the analog filter models.
template <typename T> class FX
{
  public:
    FX() noexcept
    {
        std::fill(std::begin(params), std::end(params), T(-1));
        std::fill(std::begin(defaults), std::end(defaults), T(0));
    }
    virtual ~FX() = default;

    virtual void setSampleRate(float rate) noexcept = 0;
    // Processes channels[0] (left) and channels[1] (right) in place; nothing for numSamples <= 0.
    virtual void process(T** channels, long numSamples) noexcept = 0;
    virtual void skipSamples(int) noexcept {}
    virtual int getTailSamples() noexcept { return 45; }
    // Index -1 means: derive every value again from the stored parameters.
    virtual void setParameter(long index, T value) noexcept = 0;
    virtual T getDefaultParameter(long index) noexcept { return defaults[index]; }
    virtual T getParameter(long index) noexcept { return params[index]; }
    virtual void getParameterName(long, char*) noexcept {}
    virtual void getParameterDisplay(long, char*, int) noexcept {}
    virtual int getNumParameters() noexcept = 0;
    virtual bool needsBuffers() noexcept { return false; }
    virtual void allocateBuffers() {}
    virtual void freeBuffers() noexcept {}
    virtual void clearBuffers() noexcept {}

    static constexpr int kMaxParameters = 36;

  protected:
    // The comparing models' storing rule: false (nothing to do) when the value equals the stored one.
    bool storeIfChanged(long index, T value) noexcept
    {
        if (index < 0 || index >= kMaxParameters) return true;
        if (params[index] == value) return false;
        params[index] = value;
        return true;
    }

  public:
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    T params[kMaxParameters];
    T defaults[kMaxParameters];
};
