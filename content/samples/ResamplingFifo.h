#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Tarq
{
// A stereo FIFO that changes the sample rate of what passes through it by a ratio (output rate / input
// rate), with cubic interpolation. Its storage is made at construction; push, pull and the queries never
// allocate, so the audio thread may use them.
class ResamplingFifo
{
  public:
    ResamplingFifo(int channels, int capacityFrames);

    void setRatio(double outputOverInput) noexcept;
    double getRatio() const noexcept { return ratio; }
    void reset() noexcept;

    // Frames that fit before the input store is full.
    int getFreeSpace() const noexcept;
    // Appends frames (a mono source feeds every channel); frames beyond the free space are dropped.
    void push(const float* const* input, int inputChannels, int frames) noexcept;
    // Output frames that the stored input can produce now.
    int getNumReady() const noexcept;
    // Writes up to frames output frames and returns how many were written.
    int pull(float* const* output, int outputChannels, int frames) noexcept;

  private:
    float at(int channel, int index) const noexcept;

    juce::AudioBuffer<float> store;
    int capacity;
    int readIndex = 0; // store index of the frame at the integer part of the read position
    int stored = 0;    // frames from readIndex on
    double fraction = 0.0;
    double step = 1.0; // input frames per output frame
    double ratio = 1.0;
};
} // namespace Tarq
