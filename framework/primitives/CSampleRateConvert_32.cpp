/*
 * Resamples one channel block by block, reading the input buffer at a fractional position that
 * advances by ratio per output sample. loadInput puts the new samples behind four kept ones,
 * interpolate reads between them, and keepHistory saves the tail while position is moved back by
 * the samples consumed. Both rates have to be set before prepare, which sizes the buffers from
 * them, and the caller then stores its result in ready. Until ready is set, input is copied
 * through unconverted.
 */
#include "framework/primitives/CSampleRateConvert_32.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tarq
{
CSampleRateConvert_32::CSampleRateConvert_32() : antiAlias(new (std::nothrow) CBiQuad_32())
{
    if (antiAlias)
    {
        antiAlias->reset();
        antiAlias->setSampleRate(44100.0f);
        antiAlias->designLowPass(0.5f * targetRate, 0.8f);
    }
}

void CSampleRateConvert_32::ratesChanged() noexcept
{
    ready = false;
    if (antiAlias)
    {
        // The filter is designed at half the lower rate and runs at the higher one: 96000 to 44100
        // gives 22050 at 96000.
        antiAlias->setSampleRate(std::max(sourceRate, targetRate));
        antiAlias->designLowPass(0.5f * std::min(sourceRate, targetRate), 0.8f);
    }
    ratio = double(sourceRate) / double(targetRate);
    // Index 2 lies two samples before the first new one, which loadInput puts at index 4.
    position = 2.0;
}

void CSampleRateConvert_32::setSourceRate(float rate) noexcept
{
    sourceRate = rate;
    ratesChanged();
}

void CSampleRateConvert_32::setTargetRate(float rate) noexcept
{
    targetRate = rate;
    ratesChanged();
}

bool CSampleRateConvert_32::prepare(int maximumInput, int maximumOutput)
{
    ready = false;
    input.reset();
    ring.reset();
    inputCapacity = ringSize = 0;
    // Rounded to the nearest whole sample: 48000 gives 4, and 44100, at 3.675, also gives 4.
    latency = int(targetRate / 12000.0f + 0.5f);
    maxOutput = std::max(0, maximumOutput);
    const int inCap = std::max(0, maximumInput) + 10;
    const int rSize = maxOutput + 2 * latency + 2;
    input.reset(new (std::nothrow) float[size_t(inCap)]);
    ring.reset(new (std::nothrow) float[size_t(rSize)]);
    if (!input || !ring)
    {
        input.reset();
        ring.reset();
        return false;
    }
    inputCapacity = inCap;
    ringSize = rSize;
    reset();
    return true;
}

void CSampleRateConvert_32::reset() noexcept
{
    if (input)
        std::fill_n(input.get(), inputCapacity, 0.0f);
    if (ring)
        std::fill_n(ring.get(), ringSize, 0.0f);
    ringRead = 0;
    // Writing starts latency + 1 zeros ahead of reading, 5 at 48000, to absorb blocks that yield
    // fewer samples than are read.
    ringWrite = ringSize > 0 ? (latency + 1) % ringSize : 0;
    if (antiAlias)
        antiAlias->reset();
}

int CSampleRateConvert_32::loadInput(const float* in, int n) noexcept
{
    n = std::min(n, inputCapacity - 10);
    float* block = input.get() + 4;
    if (in == nullptr)
        std::fill_n(block, n, 0.0f);
    else if (sourceRate > targetRate && antiAlias)
        antiAlias->process(in, block, n);
    else
        std::memcpy(block, in, size_t(n) * sizeof(float));
    return n;
}

float CSampleRateConvert_32::interpolate(double p) const noexcept
{
    const int i = int(p);
    const float f = float(p - double(i));
    // The curve runs from y1 at f = 0 to y2 at f = 1, so p needs one sample before it and two
    // after.
    const float* y = input.get() + i - 1;
    const float y0 = y[0], y1 = y[1], y2 = y[2], y3 = y[3];
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    return ((c3 * f + c2) * f + c1) * f + y1;
}

void CSampleRateConvert_32::keepHistory(int n) noexcept
{
    // The last four samples become indices 0 to 3; the ranges overlap when n is below 4, hence
    // memmove.
    std::memmove(input.get(), input.get() + n, 4 * sizeof(float));
}

// The count covers each position up to n + 1, whose last neighbour is the final new sample at n +
// 3. From 44100 to 48000 the ratio is 0.91875, so 64 samples from position 2 give 69 outputs, and
// position becomes 2 - 64 + 63.39375 = 1.39375.
int CSampleRateConvert_32::process(const float* in, float* out, int n) noexcept
{
    if (sourceRate == targetRate || !ready)
    {
        if (in != nullptr)
            std::memcpy(out, in, size_t(n) * sizeof(float));
        else
            std::fill_n(out, n, 0.0f);
        return n;
    }
    // The output capacity guards against rounding between the block-size estimate and the ratio.
    const int count = std::clamp(int((double(n) + 1.0 - position) / ratio + 1.0), 0, maxOutput);
    if (in == nullptr && out != nullptr)
    {
        // Silence in: keep the history silent too, so a later real input starts clean.
        n = loadInput(nullptr, n);
        std::fill_n(out, count, 0.0f);
        keepHistory(n);
        position += double(count) * ratio - double(n);
        return count;
    }
    n = loadInput(in, n);
    for (int k = 0; k < count; ++k)
        out[k] = interpolate(position + double(k) * ratio);
    keepHistory(n);
    position = position - double(n) + double(count) * ratio;
    return count;
}

void CSampleRateConvert_32::processToRing(const float* in, float* out, int m, int n) noexcept
{
    if (sourceRate == targetRate || !ready)
    {
        if (in != nullptr)
            std::memcpy(out, in, size_t(n) * sizeof(float));
        else
            std::fill_n(out, n, 0.0f);
        return;
    }
    m = loadInput(in, m);
    const int count = std::clamp(int((double(m) + 1.0 - position) / ratio + 1.0), 0, ringSize);
    for (int k = 0; k < count; ++k)
    {
        ring[size_t(ringWrite)] = interpolate(position + double(k) * ratio);
        if (++ringWrite == ringSize)
            ringWrite = 0;
    }
    keepHistory(m);
    position = position - double(m) + double(count) * ratio;
    // Exactly n samples leave the ring even when count differs; the lead set in reset takes up the
    // difference.
    for (int k = 0; k < n; ++k)
    {
        out[k] = ring[size_t(ringRead)];
        if (++ringRead == ringSize)
            ringRead = 0;
    }
}
} // namespace Tarq
