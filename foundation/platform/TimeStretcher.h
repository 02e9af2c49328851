#pragma once

#include <memory>
#include <vector>

namespace Tarq
{
// Time-stretching and pitch-shifting of a stream by windowed overlap-add of resampled grains, each grain
// shifted (within a tolerance) to line up with the continuation of the previous one so that tones add in phase.
// The stretch is output duration over source duration; the pitch a frequency ratio. Every process call
// consumes the frames it asked for and writes exactly the output block given at creation.
// Not real-time safe to create; every other operation is.
class TimeStretcher
{
  public:
    // Returns null when the set-up is refused (no channels, no output frames, no rate).
    static std::unique_ptr<TimeStretcher> create(int outputFramesPerCall, int channels, int quality, float sampleRate,
                                                 float minimumProduct);

    // Set-up after creation; mode 0 is the only mode.
    void initialise(int mode) noexcept;
    int getMaxInputFramesPerCall() const noexcept { return maxInput; }
    // Source frames the next process call needs (never more than the maximum).
    int getInputFramesNeeded() const noexcept;
    // Pitch and stretch are limited to what the grain buffers hold; pitch is written back as used.
    void setStretchPitch(float& pitch, bool fixedLatency, float stretch) noexcept;
    // Formant factor and order of the envelope keeper; this engine keeps neither and ignores them.
    void setFactor(float) noexcept {}
    void setOrder(int) noexcept {}
    void process(const float* const* input, int inputFrames, float* const* output) noexcept;
    // After the end of the input: writes what is left (at most one output block); 0 when nothing is.
    int flush(float* const* output) noexcept;
    void reset() noexcept;

    static constexpr float kMinPitch = 0.0625f, kMaxPitch = 8.0f;
    static constexpr float kMinStretch = 0.0625f, kMaxStretch = 64.0f;

  private:
    TimeStretcher(int outputFrames, int channels, int quality);
    void addGrain() noexcept;
    double alignedStart() const noexcept;
    float sourceAt(int channel, double position) const noexcept;
    float mixAt(double position) const noexcept;
    // Source a grain reads from its nominal start, with the alignment search on either side.
    double grainSpan() const noexcept { return 2.0 * hop * double(pitch) + tolerance + 3.0; }

    int blockFrames;
    int numChannels;
    int hop;
    int tolerance;
    int maxInput;
    int fifoCapacity;
    float pitch = 1.0f;
    float stretch = 1.0f;
    float minimumProduct = 0.1f;
    std::vector<std::vector<float>> fifo;    // source frames from fifoStart on
    std::vector<std::vector<float>> overlap; // output accumulation, ready frames first
    std::vector<float> window;
    double fifoStart = 0.0;
    int fifoCount = 0;
    double nextGrain = 0.0;  // nominal source position of the next grain
    double lastStart = -1.0; // where the previous grain read from (after alignment)
    int ready = 0;           // finished frames at the front of overlap
    int pending = 0;         // frames of overlap holding any grain data
    bool flushing = false;
};
} // namespace Tarq
