#include "dsp/primitives/VisualizerFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
VisualizerFifo::VisualizerFifo(int capacityInSamples, int reservedCapacity)
{
    for (auto& b : buffers)
        b.assign(size_t(std::max({capacityInSamples, reservedCapacity, 1}) + 1), 0.0f);
    setSize(capacityInSamples);
}

void VisualizerFifo::setSize(int n)
{
    capacity = std::max(1, n);
    // The abstract FIFO keeps one slot free.
    if (size_t(capacity + 1) > buffers[0].size())
        for (auto& b : buffers)
            b.resize(size_t(capacity + 1), 0.0f);
    fifo.setTotalSize(capacity + 1);
    fifo.reset();
    peakCount = 0;
    peakLeft = peakRight = 0.0f;
}

template <typename Writer> bool VisualizerFifo::write(int n, Writer&& writer) noexcept
{
    if (n <= 0 || fifo.getFreeSpace() < n) return false;
    int s1, n1, s2, n2;
    fifo.prepareToWrite(n, s1, n1, s2, n2);
    writer(s1, n1, 0);
    writer(s2, n2, n1);
    fifo.finishedWrite(n1 + n2);
    return true;
}

void VisualizerFifo::pushSamples(const float* const* channels, int n, float gain) noexcept
{
    const bool stereo = mode == kStereo;
    write(n,
          [&](int start, int len, int offset)
          {
              for (int i = 0; i < len; ++i)
              {
                  buffers[0][size_t(start + i)] = channels[0][offset + i] * gain;
                  buffers[1][size_t(start + i)] = stereo ? channels[1][offset + i] * gain : 0.0f;
              }
          });
}

void VisualizerFifo::pushSilence(int n) noexcept
{
    write(n,
          [&](int start, int len, int)
          {
              for (auto& b : buffers)
                  std::fill_n(b.begin() + start, len, 0.0f);
          });
}

void VisualizerFifo::pushPeak(int blockLength, float value) noexcept
{
    pushStereoPeak(blockLength, value, value);
}

void VisualizerFifo::pushStereoPeak(int blockLength, float left, float right) noexcept
{
    peakLeft = std::max(peakLeft, std::fabs(left));
    peakRight = std::max(peakRight, std::fabs(right));
    if (++peakCount < std::max(1, blockLength)) return;
    const float l = peakLeft, r = peakRight;
    write(1,
          [&](int start, int len, int)
          {
              if (len > 0)
              {
                  buffers[0][size_t(start)] = l;
                  buffers[1][size_t(start)] = r;
              }
          });
    lastPeakLeft = l;
    lastPeakRight = r;
    ++completedPeaks;
    peakCount = 0;
    peakLeft = peakRight = 0.0f;
}

void VisualizerFifo::pushDifference(const VisualizerFifo& input, const VisualizerFifo& output) noexcept
{
    const unsigned done = std::min(input.completedPeaks, output.completedPeaks);
    if (done == differenceSeen) return;
    differenceSeen = done;
    const float l = output.lastPeakLeft - input.lastPeakLeft, r = output.lastPeakRight - input.lastPeakRight;
    write(1,
          [&](int start, int len, int)
          {
              if (len > 0)
              {
                  buffers[0][size_t(start)] = l;
                  buffers[1][size_t(start)] = r;
              }
          });
}

void VisualizerFifo::fill(float value) noexcept
{
    write(fifo.getFreeSpace(),
          [&](int start, int len, int)
          {
              for (auto& b : buffers)
                  std::fill_n(b.begin() + start, len, value);
          });
}

int VisualizerFifo::pull(float* left, float* right, int n) noexcept
{
    n = std::min(n, fifo.getNumReady());
    if (n <= 0) return 0;
    int s1, n1, s2, n2;
    fifo.prepareToRead(n, s1, n1, s2, n2);
    std::copy_n(buffers[0].begin() + s1, n1, left);
    std::copy_n(buffers[0].begin() + s2, n2, left + n1);
    if (right != nullptr)
    {
        std::copy_n(buffers[1].begin() + s1, n1, right);
        std::copy_n(buffers[1].begin() + s2, n2, right + n1);
    }
    fifo.finishedRead(n1 + n2);
    return n1 + n2;
}
} // namespace Tarq
