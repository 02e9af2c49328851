#pragma once

#include "dsp/analog/EnsembleText.h"
#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Glide.h"

#include <cstddef>
#include <cstdint>

// The shared design of the string-ensemble choruses: per line a delay modulated by a slow and a fast LFO,
// the right channel reading every LFO at an offset and with inverted modulation.
template <std::size_t Lines> class VFX_EnsembleBase : public FX<float>
{
  public:
    static constexpr int kLineSize = 19200;

    ~VFX_EnsembleBase() override { freeBuffers(); }

    void setSampleRate(float rate) noexcept override;
    // Depths of the lines, the slow and fast rates, one amount per line, then phase, width, pan and mix.
    void setParameter(long index, float value) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    bool needsBuffers() noexcept override { return true; }
    void allocateBuffers() override;
    void freeBuffers() noexcept override;
    void clearBuffers() noexcept override;
    void getParameterName(long index, char* text) noexcept override;
    void getParameterDisplay(long index, char* text, int size) noexcept override;

    struct Line
    {
        float* buffer[2] = {nullptr, nullptr};
        std::int32_t counter = 0;
        float depthMs = 0;
        VFX_Glide depth;
        float slow = 0, slowTarget = 0, fast = 0, fastTarget = 0;
        float modL = 0, modR = 0;
        std::uint32_t slowPhase = 0, fastPhase = 0;
    };
    Line lines[Lines];

  protected:
    struct Texts
    {
        const char* displayName;
        const char* const* names;
        const EnsembleText::Format* formats;
    };
    VFX_EnsembleBase(const std::uint32_t (&slowStart)[Lines], const std::uint32_t (&fastStart)[Lines],
                     float outputScale, Texts texts) noexcept;
    VFX_EnsembleBase(const VFX_EnsembleBase&) = delete;
    VFX_EnsembleBase& operator=(const VFX_EnsembleBase&) = delete;

    // From the stored amount parameters to the lines' slow and fast amount targets.
    virtual void updateAmounts() noexcept = 0;
    void snap() noexcept;

  private:
    Texts texts;
    std::uint32_t slowStarts[Lines], fastStarts[Lines];
    float slowRate = 0, fastRate = 0;
    float phaseOffset = 0, phaseTarget = 0;
    VFX_Glide leftPan, rightPan, direct, cross, dry, wet;
    float pan = 0.5f, mix = 1.0f;
    float phasePerHz = 97391.5469f, outScale;
    float k;
};
