#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// A waveform: the peaks of one stretch of an audio buffer, one column per pixel, channels stacked. It draws
// the audio only; the views above it add markers and play positions in its frame coordinates.
class GUI_BufferRenderer : public juce::Component
{
  public:
    GUI_BufferRenderer();

    // The buffer stays owned by the caller and must outlive the renderer or be replaced first.
    void setBuffer(const juce::AudioBuffer<float>* buffer);
    // Frames start (inclusive) to end (exclusive); cut to the buffer.
    void setRange(juce::int64 start, juce::int64 end);
    juce::Range<juce::int64> getRange() const noexcept { return range; }
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return buffer; }

    float frameToX(double frame) const noexcept;
    double xToFrame(float x) const noexcept;

    void paint(juce::Graphics&) override;

    juce::Colour waveColour{0xff93efa4};
    juce::Colour backgroundColour{0xff15191f};

  private:
    const juce::AudioBuffer<float>* buffer = nullptr;
    juce::Range<juce::int64> range;
};
} // namespace Tarq
