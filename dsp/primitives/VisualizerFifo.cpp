#include "dsp/primitives/VisualizerFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
VisualizerFifo::VisualizerFifo(int capacityInSamples)
{
    setSize(capacityInSamples);
}

void VisualizerFifo::setSize(int n)
{
    capacity = std::max(1, n);
    // The abstract FIFO keeps one slot free.
    for (auto& b : buffers)
        b.assign(size_t(capacity + 1), 0.0f);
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
    const int count = mode == kStereo ? 2 : 1;
    write(n,
          [&](int start, int len, int offset)
          {
              for (int c = 0; c < count; ++c)
                  for (int i = 0; i < len; ++i)
                      buffers[c][size_t(start + i)] = channels[c][offset + i] * gain;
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
    peakCount = 0;
    peakLeft = peakRight = 0.0f;
}

void VisualizerFifo::fill(float value) noexcept
{
    for (auto& b : buffers)
        std::fill(b.begin(), b.end(), value);
    write(fifo.getFreeSpace(), [](int, int, int) {});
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
