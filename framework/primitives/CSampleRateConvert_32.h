#pragma once

#include "framework/primitives/CBiQuad_32.h"

#include <cstdint>
#include <memory>

namespace Tarq
{
// One direction of the host/engine rate conversion: four-point cubic interpolation on a fractional read
// position, with an anti-alias low-pass when the source rate is the higher one.
class CSampleRateConvert_32
{
public:
    CSampleRateConvert_32();
    virtual ~CSampleRateConvert_32() = default;

    void setSourceRate(float rate) noexcept;
    void setTargetRate(float rate) noexcept;
    bool prepare(int maximumInput, int maximumOutput);
    void reset() noexcept;

    // Variable-length side: converts n input samples and returns how many were produced.
    int process(const float* input, float* output, int n) noexcept;
    // Fixed-length side: converts m input samples into the ring and reads exactly n from it.
    void processToRing(const float* input, float* output, int m, int n) noexcept;

    bool ready = false;
    float sourceRate = 44100.0f;
    float targetRate = 44100.0f;
    double ratio = 1.0;
    double position = 2.0;
    int latency = 0;

private:
    void ratesChanged() noexcept;
    int loadInput(const float* input, int n) noexcept;
    float interpolate(double p) const noexcept;
    void keepHistory(int n) noexcept;

    std::unique_ptr<float[]> input;
    std::unique_ptr<float[]> ring;
    int inputCapacity = 0;
    int maxOutput = 0;
    int ringSize = 0;
    int ringWrite = 0;
    int ringRead = 0;
    std::unique_ptr<CBiQuad_32> antiAlias;
};
} // namespace Tarq
