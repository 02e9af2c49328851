/*
 * Convolves a signal with a long impulse by cutting both into equal segments and multiplying their
 * spectra. Each call transforms the current, perhaps unfinished segment, applies the first filter
 * part to it and adds what earlier segments contribute, which was summed when the last one was
 * completed. The second half of each finished result is kept and added to the next segment's
 * output.
 */
#include "foundation/platform/PartitionedConvolver.h"

#include <algorithm>
#include <stdexcept>

namespace Tarq
{
namespace
{
// acc += a * b over packed real-FFT spectra (DC and Nyquist are real).
void multiplyAdd(const float* a, const float* b, float* acc, int size) noexcept
{
    // The first two floats are separate real values, so they multiply singly; the complex pairs
    // start at index 2.
    acc[0] += a[0] * b[0];
    acc[1] += a[1] * b[1];
    for (int i = 2; i < size; i += 2)
    {
        const float ar = a[i], ai = a[i + 1], br = b[i], bi = b[i + 1];
        acc[i] += ar * br - ai * bi;
        acc[i + 1] += ar * bi + ai * br;
    }
}

int checkedPartition(int length, int partitionSize)
{
    if (length < 1) throw std::invalid_argument("PartitionedConvolver needs an impulse of at least one sample");
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999 is
    // not.
    if (partitionSize < 1 || (partitionSize & (partitionSize - 1)) != 0)
        throw std::invalid_argument("PartitionedConvolver partition size must be a power of two");
    return partitionSize;
}
} // namespace

PartitionedConvolver::PartitionedConvolver(const float* impulse, int length, int partitionSize)
    : partition(checkedPartition(length, partitionSize)), fftSize(2 * partition),
      numPartitions((length + partition - 1) / partition), fft(fftSize),
      filters(size_t(numPartitions) * size_t(fftSize)), inputs(filters.size()), segment(size_t(fftSize)),
      spectrum(size_t(fftSize)), older(size_t(fftSize)), mixed(size_t(fftSize)), overlap(size_t(partition))
{
    // Scaling the filters once here saves scaling every inverse transform.
    const float scale = 1.0f / float(fftSize);
    for (int k = 0; k < numPartitions; ++k)
    {
        std::fill(mixed.begin(), mixed.end(), 0.0f);
        // An impulse of 3000 samples with partition 1024 gives 3 parts; the last holds 3000 - 2048
        // = 952 and stays zero beyond.
        const int from = k * partition, count = std::min(partition, length - from);
        for (int i = 0; i < count; ++i)
            mixed[size_t(i)] = impulse[from + i] * scale;
        fft.forward(mixed.data(), filters.data() + size_t(k) * size_t(fftSize));
    }
    reset();
}

void PartitionedConvolver::reset() noexcept
{
    std::fill(inputs.begin(), inputs.end(), 0.0f);
    std::fill(segment.begin(), segment.end(), 0.0f);
    std::fill(older.begin(), older.end(), 0.0f);
    std::fill(overlap.begin(), overlap.end(), 0.0f);
    newest = 0;
    fill = 0;
}

void PartitionedConvolver::process(const float* in, float* out, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples)
    {
        const int m = std::min(numSamples - done, partition - fill);
        // The input is copied before any output is written, which lets both be the same array.
        std::copy(in + done, in + done + m, segment.begin() + fill);
        fft.forward(segment.data(), spectrum.data());
        // Works on a copy, because older is needed again on each call until the segment is full.
        std::copy(older.begin(), older.end(), mixed.begin());
        multiplyAdd(spectrum.data(), filters.data(), mixed.data(), fftSize);
        fft.inverse(mixed.data(), mixed.data());
        // Only the m new positions are written; those before fill went out in earlier calls.
        for (int i = 0; i < m; ++i)
            out[done + i] = mixed[size_t(fill + i)] + overlap[size_t(fill + i)];
        fill += m;
        done += m;
        if (fill == partition) finishSegment();
    }
}

// The segment is complete: its output tail becomes the next overlap, its spectrum enters the ring, and the
// contribution of all stored segments to the next one is summed once.
void PartitionedConvolver::finishSegment() noexcept
{
    std::copy(mixed.begin() + partition, mixed.end(), overlap.begin());
    newest = (newest + 1) % numPartitions;
    std::copy(spectrum.begin(), spectrum.end(), inputs.begin() + std::ptrdiff_t(newest) * std::ptrdiff_t(fftSize));
    std::fill(older.begin(), older.end(), 0.0f);
    // Part k meets the segment k - 1 places before the newest. With 3 parts and newest 0, k = 1
    // reads slot 0 and k = 2 slot 2. Part 0 belongs to the segment still to come.
    for (int k = 1; k < numPartitions; ++k)
    {
        const int slot = (newest - (k - 1) + numPartitions) % numPartitions;
        multiplyAdd(inputs.data() + size_t(slot) * size_t(fftSize), filters.data() + size_t(k) * size_t(fftSize),
                    older.data(), fftSize);
    }
    // The zeros stand for input not yet received, so a partial segment transforms correctly.
    std::fill(segment.begin(), segment.end(), 0.0f);
    fill = 0;
}
} // namespace Tarq
