#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Tarq
{
// Audio-to-display FIFO: the audio thread pushes without blocking and drops what does not fit;
// the editor drains it. Resizing is not real-time safe and must not overlap a push.
class VisualizerFifo
{
  public:
    static constexpr int kStereo = 3;
    static constexpr int kFirstChannel = 0;

    VisualizerFifo() : VisualizerFifo(4) {}
    explicit VisualizerFifo(int capacity);
    virtual ~VisualizerFifo() = default;

    void setSize(int capacity);
    int getCapacity() const noexcept { return capacity; }
    int getNumReady() const noexcept { return fifo.getNumReady(); }

    // Writes the whole block times gain when there is room, else drops it.
    void pushSamples(const float* const* channels, int n, float gain) noexcept;
    void pushSilence(int n) noexcept;
    // Keeps the largest magnitude over blockLength calls, then writes it as one sample.
    void pushPeak(int blockLength, float value) noexcept;
    void pushStereoPeak(int blockLength, float left, float right) noexcept;
    // Writes the constant into all free space.
    void fill(float value) noexcept;
    // Editor side: reads up to n samples per channel (right may be null); returns the count read.
    int pull(float* left, float* right, int n) noexcept;

    int mode = kStereo;
    float level = 0.5f;

  private:
    template <typename Writer> bool write(int n, Writer&& writer) noexcept;

    int capacity = 0;
    juce::AbstractFifo fifo{2};
    std::vector<float> buffers[2];
    int peakCount = 0;
    float peakLeft = 0.0f, peakRight = 0.0f;
};
} // namespace Tarq
