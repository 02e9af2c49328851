#pragma once

#include "content/samples/ResamplingFifo.h"
#include "framework/TolvenTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <mutex>

namespace Tarq
{
// Plays one region of a decoded source while the engine runs, resampled to the engine's rate. The editor
// starts and stops it on the message thread; the engine mixes it in on the audio thread. The audio thread
// only tries the lock: a block that meets a start or stop in progress gets nothing from the player.
class ZoneAuditionPlayer
{
  public:
    ZoneAuditionPlayer();

    void setOutputRate(int rate) noexcept;
    int getOutputRate() const noexcept { return outputRate; }
    // The source must stay alive until stop (the owner stops the player before it frees a source).
    void play(const juce::AudioBuffer<float>* source, u32 start, u32 length, int sourceRate);
    // A hint for the editor's display; takes no lock.
    bool isPlaying(const juce::AudioBuffer<float>* source, u32 start, u32 length) const noexcept;
    bool isPlayingSource(const juce::AudioBuffer<float>* source) const noexcept;
    // Frame of the source to be read next, or -1 when idle.
    i64 getPosition() const noexcept;
    // After it returns, render no longer reads the source.
    void stop();
    // Adds the region's next frames to the channels (one or two).
    void render(float* const* outputs, int numChannels, int frames) noexcept;

  private:
    static constexpr int kBlock = 16;
    static constexpr int kScratch = 256;

    std::atomic<const juce::AudioBuffer<float>*> source{nullptr};
    std::atomic<u32> start{0}, length{0};
    std::atomic<u32> position{0};
    int sourceRate = 0;
    int outputRate = 0;
    i64 framesOutput = 0;
    ResamplingFifo resampler{2, 44100};
    float scratch[2][kScratch] = {};
    std::mutex lock;
};
} // namespace Tarq
