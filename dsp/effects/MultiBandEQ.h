#pragma once

#include "dsp/effects/EqBand.h"
#include "framework/IEffect.h"
#include "dsp/primitives/SpectrumFifo.h"

#include <cstdint>
#include <vector>

namespace Tarq::fx
{
// N bands in series plus an output gain in dB ("hex eq" with N = 6). Band b owns parameters
// 5b (enable), 5b+1 type, 5b+2 frequency, 5b+3 Q, 5b+4 gain; parameter 5N is the output gain.
class MultiBandEQ : public IEffect
{
  public:
    explicit MultiBandEQ(int numBands);

    bool needsLockToAllocate() noexcept override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    void setSampleRate(float rate) noexcept override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    int numBands() const noexcept { return bandCount; }

    int bandCount;
    std::vector<float> params;
    std::vector<std::uint8_t> dirty;
    std::vector<EqBand> bands;
    bool displayActive = false;
    SpectrumFifo spectrum{4};
};
} // namespace Tarq::fx
