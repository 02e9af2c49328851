#pragma once

#include "framework/IEffect.h"
#include "dsp/primitives/SpectrumFifo.h"

namespace Tarq::fx
{
// Insert analyzer: leaves the audio alone and copies it to the editor's three displays while shown.
class Analyzer : public IEffect
{
  public:
    static constexpr int kNumParams = 4;

    Analyzer() = default;

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    VisualizerFifo first, second;
    SpectrumFifo spectrum{4};
    VisualizerFifo* const fifos[3] = {&first, &second, &spectrum};
    bool feed = false;
    // Stored for the editor; nothing here reads them.
    float params[kNumParams] = {-1.0f, -1.0f, -1.0f, 0.0f};
};
} // namespace Tarq::fx
