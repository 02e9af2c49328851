#pragma once

#include "foundation/platform/RealFFT.h"

#include <vector>

namespace Tarq
{
// Uniformly partitioned FFT convolution of one channel with no added latency: the partial current segment is
// transformed on every call, so each output sample is ready in the call that brings its input. The impulse is
// copied and transformed at construction (not real-time safe); process and reset never allocate.
class PartitionedConvolver
{
  public:
    static constexpr int kDefaultPartition = 1024;

    // Throws std::invalid_argument for an empty impulse or a partition size that is not a power of two.
    PartitionedConvolver(const float* impulse, int length, int partitionSize = kDefaultPartition);

    // Any block length; in and out may be the same array.
    void process(const float* in, float* out, int numSamples) noexcept;
    void reset() noexcept;

    int getPartitionSize() const noexcept { return partition; }
    int getNumPartitions() const noexcept { return numPartitions; }

  private:
    void finishSegment() noexcept;

    int partition, fftSize, numPartitions;
    RealFFT fft;
    std::vector<float> filters;   // numPartitions packed spectra of fftSize floats, scaled by 1/fftSize
    std::vector<float> inputs;    // ring of the last numPartitions input segment spectra
    int newest = 0;               // ring slot of the segment completed last
    std::vector<float> segment;   // current input segment, zero-padded to fftSize
    std::vector<float> spectrum;  // spectrum of the current segment
    std::vector<float> older;     // what the earlier segments add to the current one, in the frequency domain
    std::vector<float> mixed;     // work array
    std::vector<float> overlap;   // second half of the last completed segment's output
    int fill = 0;
};
} // namespace Tarq
