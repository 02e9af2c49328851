#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace Tarq
{
// Audio-to-display FIFO: the audio thread writes, the message thread reads; a push that does not fit is dropped.
// A queue of capacity C holds at most C - 1 samples. Storage is kept when the capacity shrinks, so a writer that
// is still running never sees it freed. A capacity change runs off the audio thread while the producer is held
// off (the engine lock); the displays' reads only try the queue's resize guard, so a display never reads storage
// that is being replaced: it reads nothing that frame instead, and the audio thread never touches the guard.
class VisualizerFifo
{
  public:
    enum Mode
    {
        FirstChannel = 0,
        Left = 0,
        Right = 1,
        Sum = 2,
        Stereo = 3
    };

    explicit VisualizerFifo(int capacity = 4, int reservedCapacity = 0);

    // Not real-time safe when it grows past the reserved storage; a change to the same capacity does nothing.
    void setSize(int capacity);
    int getCapacity() const noexcept { return capacity; }

    void pushSamples(const float* const* buffers, int n, float gain) noexcept;
    void pushSilence(int n) noexcept;
    // Keeps the largest magnitude of `decimation` calls and then writes it as one sample.
    void pushPeak(int decimation, float value) noexcept;
    void pushStereoPeak(int decimation, float left, float right) noexcept;
    // Consumes both sources (this queue's producer is their consumer): for every two samples of each, one
    // stereo entry of b - a, the first pair on the left and the second on the right (a missing sample reads 0).
    void pushDifference(VisualizerFifo& a, VisualizerFifo& b) noexcept;
    // Writes the value into all free space.
    void fill(float value) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }

    // Consumer side for the displays; none of them allocates or locks.
    // Up to n samples of one channel; a stereo queue is blended into one (see blend()).
    int pop(float* destination, int n) noexcept;
    // Up to n samples into destinations[0] (and [1] for a stereo queue).
    int popStereo(float* const* destinations, int n) noexcept;
    // Largest magnitude of everything queued, which it consumes; 0 when empty.
    float readPeak() noexcept;
    // Smoothed mid and side levels of everything queued, which it consumes.
    std::pair<float, float> readMidSide() noexcept;
    // Like pop, but leaves the samples queued.
    int peek(float* destination, int n) noexcept;
    // Consumes up to n samples unread.
    void drop(int n) noexcept;
    // Reader side: up to n samples into left (and right when given); returns how many.
    int read(float* left, float* right, int n) noexcept;

    int mode = Stereo;
    float level = 0.5f;

  private:
    void write(float left, float right) noexcept;
    int copyOut(float* destination, int n, bool consume) noexcept;
    // The producer's own reads of its source queues (pushDifference): the engine lock keeps every resize away.
    int popUnguarded(float* destination, int n) noexcept { return copyOut(destination, n, true); }
    void dropUnguarded(int n) noexcept;
    // A stereo pair read as one channel follows whichever of mid or side dominates, so anti-phase
    // material doesn't cancel to a flat line.
    float blend(float left, float right, float k, float a) noexcept;

    int capacity = 0;
    juce::SpinLock resizing;
    juce::AbstractFifo fifo{2};
    std::vector<float> channel[2];
    float peakLeft = 0, peakRight = 0;
    int peakCount = 0;
    // Consumer-owned state.
    float blendLevel = 0.5f, lastPeak = 0.0f, midLevel = 0.0f, sideLevel = 0.0f;
};
} // namespace Tarq
