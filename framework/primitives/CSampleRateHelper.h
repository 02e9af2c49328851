#pragma once

#include "framework/primitives/CSampleRateConvert_32.h"

#include <memory>

namespace Tarq
{
// Converts one output channel between the host rate and the engine rate; a pass-through when they match.
class CSampleRateHelper
{
public:
    CSampleRateHelper() = default;
    virtual ~CSampleRateHelper() = default;

    void setRates(float host, float engine);
    void setBlockSize(int hostFrames);
    void reset() noexcept;

    int processInput(const float* hostInput, int n) noexcept;
    float* getRenderBuffer(float* hostOutput) noexcept;
    float* processOutput() noexcept;

    float hostRate = 44100.0f;
    float engineRate = 44100.0f;
    int hostBlock = 0;
    int engineBlock = 0;
    int hostCount = 0;
    int engineCount = 0;

private:
    bool ratesDiffer() const noexcept { return hostRate != engineRate; }

    std::unique_ptr<float[]> engineBuffer;
    const float* passThroughInput = nullptr;
    float* output = nullptr;
    CSampleRateConvert_32 toEngine;
    CSampleRateConvert_32 toHost;
};
} // namespace Tarq
