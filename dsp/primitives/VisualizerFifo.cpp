#include "dsp/primitives/VisualizerFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
VisualizerFifo::VisualizerFifo(int initialCapacity, int reservedCapacity)
{
    for (auto& c : channel)
        c.resize(size_t(std::max({initialCapacity, reservedCapacity, 1}) + 1));
    setSize(initialCapacity);
}

void VisualizerFifo::setSize(int newCapacity)
{
    newCapacity = std::max(newCapacity, 1);
    if (size_t(newCapacity + 1) > channel[0].size())
        for (auto& c : channel)
            c.resize(size_t(newCapacity + 1));
    capacity = newCapacity;
    fifo.setTotalSize(newCapacity + 1); // one slot tells full from empty
    peakLeft = peakRight = 0;
    peakCount = 0;
}

void VisualizerFifo::write(float left, float right) noexcept
{
    const auto scope = fifo.write(1);
    const int index = scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2;
    channel[0][size_t(index)] = left;
    channel[1][size_t(index)] = mode == Stereo ? right : 0.0f;
}

void VisualizerFifo::pushSamples(const float* const* buffers, int n, float gain) noexcept
{
    if (n <= 0 || fifo.getFreeSpace() < n) return;
    const auto scope = fifo.write(n);
    const float* right = mode == Stereo ? buffers[1] : nullptr;
    auto copy = [&](int start, int count, int from)
    {
        for (int i = 0; i < count; ++i)
        {
            channel[0][size_t(start + i)] = buffers[0][from + i] * gain;
            channel[1][size_t(start + i)] = right != nullptr ? right[from + i] * gain : 0.0f;
        }
    };
    copy(scope.startIndex1, scope.blockSize1, 0);
    copy(scope.startIndex2, scope.blockSize2, scope.blockSize1);
}

void VisualizerFifo::pushSilence(int n) noexcept
{
    if (n <= 0 || fifo.getFreeSpace() < n) return;
    const auto scope = fifo.write(n);
    for (auto& c : channel)
    {
        std::fill_n(c.begin() + scope.startIndex1, scope.blockSize1, 0.0f);
        std::fill_n(c.begin() + scope.startIndex2, scope.blockSize2, 0.0f);
    }
}

void VisualizerFifo::pushPeak(int decimation, float value) noexcept
{
    pushStereoPeak(decimation, value, value);
}

void VisualizerFifo::pushStereoPeak(int decimation, float left, float right) noexcept
{
    if (std::fabs(left) > std::fabs(peakLeft)) peakLeft = left;
    if (std::fabs(right) > std::fabs(peakRight)) peakRight = right;
    if (++peakCount < decimation || fifo.getFreeSpace() < 1) return;
    write(peakLeft, peakRight);
    lastPeakLeft = std::fabs(peakLeft);
    lastPeakRight = std::fabs(peakRight);
    ++completedPeaks;
    peakLeft = peakRight = 0;
    peakCount = 0;
}

void VisualizerFifo::pushDifference(const VisualizerFifo& input, const VisualizerFifo& output) noexcept
{
    const unsigned done = std::min(input.completedPeaks, output.completedPeaks);
    if (done == differenceSeen || fifo.getFreeSpace() < 1) return;
    differenceSeen = done;
    write(output.lastPeakLeft - input.lastPeakLeft, output.lastPeakRight - input.lastPeakRight);
}

void VisualizerFifo::fill(float value) noexcept
{
    const int n = fifo.getFreeSpace();
    for (int i = 0; i < n; ++i)
        write(value, value);
}

int VisualizerFifo::read(float* left, float* right, int n) noexcept
{
    n = std::min(n, fifo.getNumReady());
    if (n <= 0) return 0;
    const auto scope = fifo.read(n);
    auto copy = [&](int start, int count, int to)
    {
        for (int i = 0; i < count; ++i)
        {
            left[to + i] = channel[0][size_t(start + i)];
            if (right != nullptr) right[to + i] = channel[1][size_t(start + i)];
        }
    };
    copy(scope.startIndex1, scope.blockSize1, 0);
    copy(scope.startIndex2, scope.blockSize2, scope.blockSize1);
    return n;
}
} // namespace Tarq
