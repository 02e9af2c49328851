#pragma once

namespace Tarq
{
// Mono second-order section (direct form II) that cross-fades from its old coefficients after a redesign.
class CBiQuad_32
{
public:
    CBiQuad_32() = default;
    virtual ~CBiQuad_32() = default;

    void setSampleRate(float rate) noexcept { invSampleRate = 1.0f / rate; }
    void reset() noexcept;
    void designLowPass(float frequency, float damping) noexcept;
    void designHighPass(float frequency, float damping) noexcept;
    void process(const float* input, float* output, int n) noexcept;

    float s1 = 0, s2 = 0;
    float invSampleRate = 1.0f / 44100.0f;
    float b0 = 1, b1 = 0, b2 = 0, A1 = 0, A2 = 0;
    int fadePending = 0;

private:
    void beginDesign() noexcept;
    float prewarp(float frequency) const noexcept;

    static constexpr int kFadeLength = 40;
    float scratch[44] = {};
    float oldB0 = 1, oldB1 = 0, oldB2 = 0, oldA1 = 0, oldA2 = 0, oldS1 = 0, oldS2 = 0;
};
} // namespace Tarq
