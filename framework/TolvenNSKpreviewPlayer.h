#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>

namespace Tarq
{
// Plays a preset's recorded preview: decoded on its own thread, mixed into the outputs at block end.
class TolvenNSKpreviewPlayer : public juce::Thread
{
public:
    TolvenNSKpreviewPlayer();
    ~TolvenNSKpreviewPlayer() override;

    void setContentFolder(const juce::String& folder) { contentFolder = folder; }
    void setUserFolder(const juce::String& folder) { userFolder = folder; }

    void play(const juce::String& presetKey);
    void stop();
    // For the audio thread: never waits for the decoding thread.
    void stopNonBlocking() noexcept;
    bool isPlaying() const noexcept { return position.load() >= 0; }
    // Audio thread.
    void mixInto(float** outputs, int frames) noexcept;

    juce::File resolvePreviewFile(const juce::String& presetKey) const;

    std::atomic<float> targetGain{1.0f};
    // The gain a channel has reached; only the audio thread writes it.
    float getCurrentGain(int channel) const noexcept { return currentGains[channel & 1]; }

    void run() override;

private:
    void halt();

    juce::String contentFolder;
    juce::String userFolder;
    juce::String presetKey;
    juce::AudioBuffer<float> preview;
    std::atomic<int> position{-1};
    // Set while the audio thread mixes, so a new decode never resizes the buffer under it.
    std::atomic<bool> mixing{false};
    float currentGains[2] = {};
};
} // namespace Tarq
