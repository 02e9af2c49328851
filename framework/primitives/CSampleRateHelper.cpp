/*
 * Runs the engine at its own rate inside a host block, with one converter in each direction. A
 * block calls processInput, getRenderBuffer and processOutput in that order, since each uses the
 * counts or pointers stored by the one before. With equal rates, or without an engine buffer, the
 * engine works directly in the host's output.
 */
#include "framework/primitives/CSampleRateHelper.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tarq
{
void CSampleRateHelper::setRates(float host, float engine)
{
    hostRate = host;
    engineRate = engine;
    toEngine.setSourceRate(host);
    toEngine.setTargetRate(engine);
    toHost.setSourceRate(engine);
    toHost.setTargetRate(host);
    // Changing a rate cleared ready in both converters, so they are prepared again here.
    setBlockSize(hostBlock);
}

void CSampleRateHelper::setBlockSize(int hostFrames)
{
    hostBlock = std::max(0, hostFrames);
    engineBuffer.reset();
    if (ratesDiffer())
    {
        // One more than the whole part is the most toEngine yields: 512 frames from 48000 to 44100
        // are 470.4, so 471.
        engineBlock = int(double(engineRate) * double(hostBlock) / double(hostRate)) + 1;
        engineBuffer.reset(new (std::nothrow) float[size_t(engineBlock)]());
        if (!engineBuffer)
            engineBlock = 0;
    }
    else
    {
        engineBlock = hostBlock;
    }
    toEngine.ready = toEngine.prepare(hostBlock, engineBlock);
    toHost.ready = toHost.prepare(engineBlock, hostBlock);
}

void CSampleRateHelper::reset() noexcept
{
    if (engineBuffer)
        std::fill_n(engineBuffer.get(), engineBlock, 0.0f);
    toEngine.reset();
    toHost.reset();
}

int CSampleRateHelper::processInput(const float* hostInput, int n) noexcept
{
    hostCount = n;
    if (!ratesDiffer() || !engineBuffer)
    {
        // Only the pointer is kept, so the input must stay valid until getRenderBuffer copies it.
        passThroughInput = hostInput;
        engineCount = n;
        return n;
    }
    engineCount = toEngine.process(hostInput, engineBuffer.get(), n);
    return engineCount;
}

float* CSampleRateHelper::getRenderBuffer(float* hostOutput) noexcept
{
    output = hostOutput;
    if (!ratesDiffer() || !engineBuffer)
    {
        if (passThroughInput != nullptr)
        {
            if (passThroughInput != hostOutput)
                std::memmove(hostOutput, passThroughInput, size_t(hostCount) * sizeof(float));
        }
        else
        {
            std::fill_n(hostOutput, hostCount, 0.0f);
        }
        return hostOutput;
    }
    return engineBuffer.get();
}

float* CSampleRateHelper::processOutput() noexcept
{
    if (ratesDiffer() && engineBuffer && output != nullptr)
        toHost.processToRing(engineBuffer.get(), output, engineCount, hostCount);
    return output;
}
} // namespace Tarq
