#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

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
    // A view the user asked for (wheel, overview frame): ignored when narrower than kMinViewFrames (unless the
    // audio is shorter), else cut to the audio. Start and end setters keep the other edge.
    void setView(double start, double end);
    void setViewStart(double start) { setView(start, double(range.getEnd())); }
    void setViewEnd(double end) { setView(double(range.getStart()), end); }
    // Zooms the view by a wheel step around the frame under x: 1 - 0.7 * delta, within 0.2..1.9.
    void zoomAround(float x, float delta);
    juce::int64 getTotalLength() const noexcept { return buffer != nullptr ? buffer->getNumSamples() : 0; }
    static constexpr juce::int64 kMinViewFrames = 10;
    // Called when a view the user asked for changed the range (not when a caller sets it).
    std::function<void()> onViewChanged;
    juce::Range<juce::int64> getRange() const noexcept { return range; }
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return buffer; }

    float frameToX(double frame) const noexcept;
    double xToFrame(float x) const noexcept;

    void paint(juce::Graphics&) override;

    // Zoomed in this far (samples per pixel) the audio is drawn as a line through its samples, below one sample
    // per pixel with a dot on each; further out as the peaks of each column.
    static constexpr double kLineSamplesPerPixel = 15.0;
    double getSamplesPerPixel() const noexcept;
    bool drawsSampleLine() const noexcept { return !peaksOnly && getSamplesPerPixel() <= kLineSamplesPerPixel; }

    juce::Colour waveColour{0xff93efa4};
    juce::Colour backgroundColour{0xff15191f};
    // Always the peaks, however far in (the overview).
    bool peaksOnly = false;
    // Stretches of frames whose audio is drawn greyed (the disabled zones), asked for at every paint.
    std::function<std::vector<juce::Range<double>>()> inactiveRanges;

  private:
    void paintWaveform(juce::Graphics&, bool active) const;
    void paintPeaks(juce::Graphics&, const float* data, float mid, float half) const;
    void paintSampleLine(juce::Graphics&, const float* data, float mid, float half, juce::Colour colour) const;

    const juce::AudioBuffer<float>* buffer = nullptr;
    juce::Range<juce::int64> range;
};
} // namespace Tarq
