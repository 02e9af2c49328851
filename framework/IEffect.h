#pragma once

#include "foundation/SharedValues.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarq
{
// Parameter smoother: current += (target - current) * coefficient per step.
struct EffectSmoother
{
    float baseCoefficient = 0.0f;
    float ratio = 1.0f;
    float coefficient = 0.0f;
    float current = 0.0f;
    float target = 0.0f;
};

// Effects take their parameters on the audio thread at its ticks while the editor's pictures read them: each
// stores its parameter array with storeShared and hands a parameter out through this.
template <std::size_t N>
float sharedParameter(const float (&params)[N], int index) noexcept
{
    return index >= 0 && std::size_t(index) < N ? loadShared(params[std::size_t(index)]) : 0.0f;
}

// The interface of every effect: allocated while switched on, parameters 0..1 by index, stereo in place.
// What the audio thread calls is noexcept; allocate, release and the rate and block-size changes may allocate.
class IEffect
{
public:
    IEffect() = default;
    virtual ~IEffect() = default;

    virtual void setSmoothers(const std::vector<EffectSmoother*>& list);
    virtual bool isAllocated() noexcept { return allocated; }
    virtual bool consumeParametersChanged() noexcept;
    virtual bool needsLockToAllocate() { return false; }
    virtual void allocate() {}
    virtual void release() {}
    virtual void reset() noexcept;
    virtual float getLatency() noexcept { return 0.0f; }
    virtual std::int32_t getTailSamples() noexcept { return 44; }
    virtual void setSync(std::uint8_t mode) noexcept { sync = mode; }
    virtual void setTempo(float bpm) noexcept { tempo = bpm; }
    virtual void setBlockSize(std::uint32_t frames) { blockSize = frames; }
    virtual void setParameterMidi(int index, int value) noexcept { setParameter(index, float(value) * (1.0f / 127.0f)); }
    virtual void setSampleRate(float rate);
    virtual float getSampleRate() noexcept { return sampleRate; }
    virtual void skip(int) noexcept {}
    virtual void onFirstNoteOn() noexcept {}
    virtual void onAllNotesOff() noexcept {}
    virtual void noteOn(int, int) noexcept {}
    virtual void noteOff(int) noexcept {}
    virtual void setParameter(int index, float value) noexcept = 0;
    virtual float getParameter(int index) noexcept = 0;
    virtual void process(float** channels, int numSamples) noexcept = 0;
    virtual juce::String getParameterText(int index, float value);

    std::vector<EffectSmoother*> smoothers;
    std::uint32_t blockSize = 1024;
    float sampleRate = 44100.0f;
    float rateRatio = 1.0f;
    float tempo = 120.0f;
    bool allocated = false;
    std::uint8_t sync = 1;
    bool parametersChanged = false;
};
} // namespace Tarq
