#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Tarq
{
// Audio-to-display FIFO: the audio thread pushes without blocking and drops what does not fit; the editor
// drains it. Storage only grows (a shrink keeps it), so a smaller size never frees memory a writer may touch;
// growing allocates and must not overlap a push.
class VisualizerFifo
{
  public:
    enum Mode
    {
        FirstChannel = 0,
        Stereo = 3
    };
    static constexpr int kStereo = Stereo;
    static constexpr int kFirstChannel = FirstChannel;

    explicit VisualizerFifo(int capacity = 4, int reservedCapacity = 0);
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
    // Writes output minus input for every peak both have completed since the last call.
    void pushDifference(const VisualizerFifo& input, const VisualizerFifo& output) noexcept;
    // Writes the constant into all free space.
    void fill(float value) noexcept;
    // Editor side: reads up to n samples per channel (right may be null); returns the count read.
    int pull(float* left, float* right, int n) noexcept;
    int read(float* left, float* right, int n) noexcept { return pull(left, right, n); }

    int mode = kStereo;
    float level = 0.5f;

  private:
    template <typename Writer> bool write(int n, Writer&& writer) noexcept;

    int capacity = 0;
    juce::AbstractFifo fifo{2};
    std::vector<float> buffers[2];
    int peakCount = 0;
    float peakLeft = 0.0f, peakRight = 0.0f;
    // The last completed peak and how many were completed, for difference feeds.
    float lastPeakLeft = 0.0f, lastPeakRight = 0.0f;
    unsigned completedPeaks = 0, differenceSeen = 0;
};
} // namespace Tarq
