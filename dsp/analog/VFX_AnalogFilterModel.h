#pragma once

#include "dsp/analog/VFX_AnalogFilter.h"
#include "dsp/primitives/Float4.h"

namespace Tarq
{
enum class AnalogResponse
{
    LowPass,  // with level bend
    HighPass, // with level bend
    BandPass, // with level bend
    LowHalf,  // low-pass half of a band-stop model
    HighHalf  // high-pass half of a band-stop model
};

// One single-response analog model: input gain, optional level bend of the cutoff, a 2x oversampled
// saturating two-pole core, half-band decimation and the response's output stage. `Steep` selects the
// 24 dB variant with its extra one-pole stages.
template <AnalogResponse Response, bool Steep> class VFX_AnalogFilterModel : public VFX_AnalogFilter
{
  public:
    VFX_AnalogFilterModel() noexcept;

    void process(float** buffers, long numSamples) noexcept override { run(buffers[0], buffers[1], numSamples); }
    void setParameter(long index, float value) noexcept override;
    // Non-virtual body of process, also driven sample by sample by the band-stop models.
    void run(float* left, float* right, long numSamples) noexcept;

    float cutoffHz = 0, c = 0, previousC = -1, fcHz = 0;
    float r = 0, previousR = -1, k = 0;
    float d = 0, previousD = -1, bend = 0;
    float reference = 22050.0f, coreScale = 0.58960003f, inputGain = 0, outputGain = 0;
    bool firstProcess = true;

    struct Smoother
    {
        float step = 1.0f / 64.0f, current = 0, target = 0;
        float advance() noexcept { return current += (target - current) * step; }
    };
    Smoother F;
    Smoother poleA[2], poleB[2]; // (1 - p, p) of the extra stages

    static constexpr bool kHasBend = Response == AnalogResponse::LowPass || Response == AnalogResponse::HighPass ||
                                     Response == AnalogResponse::BandPass;

  private:
    struct AllPass
    {
        Float4 v1, v2, w1, w2;
        Float4 operator()(Float4 v, float a) noexcept
        {
            const Float4 w = a * (v - w2) + v2;
            v2 = v1;
            v1 = v;
            w2 = w1;
            w1 = w;
            return w;
        }
    };

    void clearState() noexcept;
    void recompute(float cutoff) noexcept;
    Float4 saturate(Float4 v) const noexcept;

    AllPass sections[4];
    Float4 previousY{};
    Float4 s0{}, s1{};
    Float4 z[4] = {};
    float fb = 0, g = 0.65f, invG = 1.0f / 0.65f;
};
} // namespace Tarq
