#include "content/samples/ResamplingFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// The interpolator reads four frames from the read index and sits between the second and the third.
constexpr int kBefore = 1;
constexpr int kWindow = 4;
} // namespace

ResamplingFifo::ResamplingFifo(int channels, int capacityFrames)
    : store(std::max(1, channels), std::max(8, capacityFrames)), capacity(std::max(8, capacityFrames))
{
    reset();
}

void ResamplingFifo::setRatio(double outputOverInput) noexcept
{
    ratio = outputOverInput > 0.0 && std::isfinite(outputOverInput) ? outputOverInput : 1.0;
    step = 1.0 / ratio;
}

void ResamplingFifo::reset() noexcept
{
    store.clear();
    // A silent frame before the first one lets the interpolator start at the first input frame.
    readIndex = 0;
    stored = kBefore;
    fraction = 0.0;
}

int ResamplingFifo::getFreeSpace() const noexcept
{
    return capacity - stored;
}

void ResamplingFifo::push(const float* const* input, int inputChannels, int frames) noexcept
{
    frames = std::min(frames, getFreeSpace());
    if (frames <= 0 || inputChannels <= 0) return;
    for (int i = 0; i < frames; ++i)
    {
        const int index = (readIndex + stored + i) % capacity;
        for (int c = 0; c < store.getNumChannels(); ++c)
            store.setSample(c, index, input[std::min(c, inputChannels - 1)][i]);
    }
    stored += frames;
}

float ResamplingFifo::at(int channel, int offset) const noexcept
{
    return store.getSample(channel, (readIndex + offset) % capacity);
}

int ResamplingFifo::getNumReady() const noexcept
{
    const double usable = double(stored - kWindow) - fraction;
    if (usable < 0.0) return 0;
    return int(std::floor(usable / step)) + 1;
}

int ResamplingFifo::pull(float* const* output, int outputChannels, int frames) noexcept
{
    frames = std::min(frames, getNumReady());
    for (int i = 0; i < frames; ++i)
    {
        const auto t = float(fraction);
        for (int c = 0; c < outputChannels; ++c)
        {
            const int ch = std::min(c, store.getNumChannels() - 1);
            const float y0 = at(ch, 0), y1 = at(ch, 1), y2 = at(ch, 2), y3 = at(ch, 3);
            // Catmull-Rom between y1 and y2.
            const float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
            const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
            const float d = -0.5f * y0 + 0.5f * y2;
            output[c][i] = ((a * t + b) * t + d) * t + y1;
        }
        fraction += step;
        const int whole = int(fraction);
        fraction -= whole;
        readIndex = (readIndex + whole) % capacity;
        stored -= whole;
    }
    return frames;
}
} // namespace Tarq
