/*
 * Carries samples from a producer to a display through two parallel channel buffers indexed by one
 * juce::AbstractFifo. Producers check the free space first and write a whole block or nothing;
 * consumers take at most what is ready and either copy it out or reduce it to a level. The mode
 * decides what goes into the second channel and how it is read back. setSize holds the resize
 * guard while it changes the storage, and the public consumers only try that guard, giving up for
 * that call if it is taken.
 */
#include "dsp/primitives/VisualizerFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
// A mode outside the four moves positions only: nothing is written or copied.
bool known(int mode) noexcept
{
    return mode >= VisualizerFifo::Left && mode <= VisualizerFifo::Stereo;
}
} // namespace

VisualizerFifo::VisualizerFifo(int initialCapacity, int reservedCapacity)
{
    // Storage is sized for the larger of the two capacities, so later calls to setSize up to the
    // reserved size need no allocation. The minimum of 1 keeps the buffers from being empty.
    for (auto& c : channel)
        c.resize(size_t(std::max({initialCapacity, reservedCapacity, 1})));
    setSize(initialCapacity);
}

void VisualizerFifo::setSize(int newCapacity)
{
    newCapacity = std::max(newCapacity, 1);
    if (newCapacity == capacity) return;
    const juce::SpinLock::ScopedLockType guard(resizing);
    // Both channels are resized together, so the size of the first stands for both.
    if (size_t(newCapacity) > channel[0].size())
        for (auto& c : channel)
            c.resize(size_t(newCapacity));
    capacity = newCapacity;
    // Setting the total size also resets the positions, so samples still queued are discarded
    // along with the half-collected peak.
    fifo.setTotalSize(newCapacity); // one slot tells full from empty, so C - 1 samples fit
    peakLeft = peakRight = 0;
    peakCount = 0;
}

void VisualizerFifo::write(float left, float right) noexcept
{
    // The caller must have made sure that a slot is free, because the store below happens whatever
    // the block sizes are. The scope publishes the sample when it ends, after both channels are
    // written.
    const auto scope = fifo.write(1);
    const int index = scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2;
    channel[0][size_t(index)] = left;
    channel[1][size_t(index)] = mode == Stereo ? right : 0.0f;
}

void VisualizerFifo::pushSamples(const float* const* buffers, int n, float gain) noexcept
{
    if (n <= 0 || fifo.getFreeSpace() < n) return;
    const auto scope = fifo.write(n);
    // buffers[1] is touched only in the modes that use it, so Left works with a single input
    // channel.
    const float* right = mode == Stereo || mode == Sum || mode == Right ? buffers[1] : nullptr;
    // Gains below 2^-14 (and negative ones) write silence; gains within 2^-14 of unity copy unchanged.
    constexpr float kTiny = 6.103515625e-5f;
    auto applied = [](float g) { return g < kTiny ? 0.0f : std::fabs(1.0f - g) < kTiny ? 1.0f : g; };
    // The 0.7 is applied before the thresholds, so they act on the final factor: two inputs of 0.5
    // at gain 1 sum to 0.7.
    const float g = applied(gain), sumGain = applied(0.7f * gain);
    auto copy = [&](int start, int count, int from)
    {
        for (int i = 0; i < count; ++i)
        {
            const float l = buffers[0][from + i];
            const float r = right != nullptr ? right[from + i] : 0.0f;
            auto& a = channel[0][size_t(start + i)];
            auto& b = channel[1][size_t(start + i)];
            switch (mode)
            {
            case Right: a = r * g, b = 0.0f; break;
            case Sum: a = (l + r) * sumGain, b = 0.0f; break;
            case Stereo: a = l * g, b = r * g; break;
            case Left: a = l * g, b = 0.0f; break;
            default: break;
            }
        }
    };
    copy(scope.startIndex1, scope.blockSize1, 0);
    // The second block is the part that wraps to the start of the storage. With capacity 8, a
    // write of 4 from slot 6 fills slots 6 and 7, then 0 and 1 from source offset 2.
    copy(scope.startIndex2, scope.blockSize2, scope.blockSize1);
}

void VisualizerFifo::pushSilence(int n) noexcept
{
    if (n <= 0 || fifo.getFreeSpace() < n) return;
    const auto scope = fifo.write(n);
    if (!known(mode)) return;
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
    // Magnitudes are compared but the signed value is kept, separately for each side: 0.5 followed
    // by -0.8 stores -0.8.
    if (std::fabs(left) > std::fabs(peakLeft)) peakLeft = left;
    if (std::fabs(right) > std::fabs(peakRight)) peakRight = right;
    // When the queue is full the peak is kept and goes on growing, and it is written on the first
    // later call that finds room.
    if (++peakCount < decimation || fifo.getFreeSpace() < 1) return;
    write(peakLeft, peakRight);
    peakLeft = peakRight = 0;
    peakCount = 0;
}

void VisualizerFifo::pushDifference(VisualizerFifo& a, VisualizerFifo& b) noexcept
{
    while (a.getNumReady() > 0 && b.getNumReady() > 0)
    {
        float a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        // These go through copyOut, so a stereo source delivers blended samples here and its blend
        // level moves.
        a.popUnguarded(&a1, 1);
        a.popUnguarded(&a2, 1);
        b.popUnguarded(&b1, 1);
        b.popUnguarded(&b2, 1);
        pushStereoPeak(1, b1 - a1, b2 - a2);
    }
    // One source may hold more than the other; dropping the rest lets both start level on the next
    // call.
    a.dropUnguarded(a.getNumReady());
    b.dropUnguarded(b.getNumReady());
    peakCount = 0;
}

void VisualizerFifo::fill(float value) noexcept
{
    peakCount = 0;
    // The free space is taken once, before the writes reduce it. Samples already queued stay ahead
    // of the fill.
    const int n = fifo.getFreeSpace();
    for (int i = 0; i < n; ++i)
        write(value, value);
}

int VisualizerFifo::read(float* left, float* right, int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    // A result of 0 means either an empty queue or a resize in progress. Samples are returned as
    // stored, without blending.
    if (!guard.isLocked()) return 0;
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

float VisualizerFifo::blend(float left, float right, float k, float a) noexcept
{
    const float l = 0.7f * left, r = 0.7f * right;
    const float mid = l + r, side = l - r;
    // k and a add up to 1, so the level drifts towards 1 (mid) or 0 (side). For left 0.5 and right
    // -0.5, mid is 0 and side 0.7; a level of 0.5 falls to 0.495 and the result is about 0.354
    // instead of 0.
    blendLevel = std::fabs(side) < std::fabs(mid) ? blendLevel * k + a : blendLevel * k;
    return blendLevel * mid + (1.0f - blendLevel) * side;
}

int VisualizerFifo::copyOut(float* destination, int n, bool consume) noexcept
{
    n = std::min(n, fifo.getNumReady());
    if (n <= 0) return 0;
    int start1, size1, start2, size2;
    // prepareToRead leaves the read position alone; finishedRead below moves it, which is the
    // whole difference between pop and peek. The blend level moves in both cases, so peeking at
    // stereo samples affects later blends.
    fifo.prepareToRead(n, start1, size1, start2, size2);
    auto copy = [&](int start, int count, int to)
    {
        // The count is still returned, and the samples still consumed if asked, but the
        // destination stays as it was.
        if (!known(mode)) return;
        if (mode != Stereo)
        {
            std::copy_n(channel[0].begin() + start, count, destination + to);
            return;
        }
        // Groups of four update the level once, from their first pair; the rest per sample.
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const size_t s = size_t(start + i);
            // Called for its effect on blendLevel; the result is unused. 0.960596 is 0.99 to the
            // fourth power, so one update here weighs as much as four single ones.
            blend(channel[0][s], channel[1][s], 0.960596f, 0.039404f);
            const float blend = blendLevel;
            for (int j = 0; j < 4; ++j)
            {
                const float l = 0.7f * channel[0][s + size_t(j)], r = 0.7f * channel[1][s + size_t(j)];
                destination[to + i + j] = blend * (l + r) + (1.0f - blend) * (l - r);
            }
        }
        for (; i < count; ++i)
            destination[to + i] = blend(channel[0][size_t(start + i)], channel[1][size_t(start + i)], 0.99f, 0.01f);
    };
    copy(start1, size1, 0);
    copy(start2, size2, size1);
    if (consume) fifo.finishedRead(size1 + size2);
    return size1 + size2;
}

void VisualizerFifo::drop(int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    if (guard.isLocked()) dropUnguarded(n);
}

void VisualizerFifo::dropUnguarded(int n) noexcept
{
    n = std::min(n, fifo.getNumReady());
    if (n > 0) fifo.finishedRead(n);
}

int VisualizerFifo::pop(float* destination, int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    return guard.isLocked() ? copyOut(destination, n, true) : 0;
}

int VisualizerFifo::peek(float* destination, int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    return guard.isLocked() ? copyOut(destination, n, false) : 0;
}

int VisualizerFifo::popStereo(float* const* destinations, int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    if (!guard.isLocked()) return 0;
    n = std::min(n, fifo.getNumReady());
    if (n <= 0) return 0;
    const auto scope = fifo.read(n);
    auto copy = [&](int start, int count, int to)
    {
        if (!known(mode)) return;
        std::copy_n(channel[0].begin() + start, count, destinations[0] + to);
        // destinations[1] is used only for a stereo queue, so other modes may pass one buffer.
        if (mode == Stereo) std::copy_n(channel[1].begin() + start, count, destinations[1] + to);
    };
    copy(scope.startIndex1, scope.blockSize1, 0);
    copy(scope.startIndex2, scope.blockSize2, scope.blockSize1);
    return n;
}

float VisualizerFifo::readPeak() noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    if (!guard.isLocked()) return 0.0f;
    const int n = fifo.getNumReady();
    if (n <= 0)
    {
        lastPeak = 0.0f;
        return 0.0f;
    }
    const auto scope = fifo.read(n);
    float peak = 0.0f;
    auto scan = [&](int start, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            peak = std::max(peak, std::fabs(channel[0][size_t(start + i)]));
            if (mode == Stereo) peak = std::max(peak, std::fabs(channel[1][size_t(start + i)]));
        }
    };
    // The read scope already exists, so the samples are consumed even when the last peak is
    // returned in place of a new one.
    if (!known(mode)) return lastPeak;
    scan(scope.startIndex1, scope.blockSize1);
    scan(scope.startIndex2, scope.blockSize2);
    lastPeak = peak;
    return peak;
}

std::pair<float, float> VisualizerFifo::readMidSide() noexcept
{
    const juce::SpinLock::ScopedTryLockType guard(resizing);
    if (!guard.isLocked()) return {midLevel, sideLevel};
    const int n = fifo.getNumReady();
    // An empty queue leaves the levels where they were, unlike readPeak, which falls to 0.
    if (n > 0)
    {
        const auto scope = fifo.read(n);
        auto scan = [&](int start, int count)
        {
            if (mode != Stereo) return;
            for (int i = 0; i < count; ++i)
            {
                const float l = channel[0][size_t(start + i)], r = channel[1][size_t(start + i)];
                // Each sample closes a tenth of the gap: a steady mid of 1 takes the level from 0
                // to 0.1, then 0.19.
                midLevel += (std::fabs(0.5f * (l + r)) - midLevel) * 0.1f;
                sideLevel += (std::fabs(0.5f * (l - r)) - sideLevel) * 0.1f;
            }
        };
        scan(scope.startIndex1, scope.blockSize1);
        scan(scope.startIndex2, scope.blockSize2);
    }
    return {midLevel, sideLevel};
}
} // namespace Tarq
