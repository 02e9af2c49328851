#pragma once

#include "gui/pages/usersamples/GUI_BufferRenderer.h"

#include <functional>

namespace Tarq
{
// The impulse dialog's waveform: the impulse with a shaded stretch between a start and an end marker that the
// user drags (kept at least kMinTrimFrames apart); the wheel zooms. Every mouse release is reported.
class ImpulseWaveformComponent : public GUI_BufferRenderer
{
  public:
    ImpulseWaveformComponent();

    // Shows a copy of the audio, whole.
    void setAudio(const juce::AudioBuffer<float>& audio);
    const juce::AudioBuffer<float>& getAudio() const noexcept { return audio; }

    // Places the markers on the audible part: the start just before the first sample above -70 dB, on a zero
    // crossing, the end on the last one; markers stay where they are when nothing is audible.
    void analyseTrimPoints();
    static void analyseTrimPoints(const juce::AudioBuffer<float>& audio, int& start, int& end);

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    juce::MouseCursor getMouseCursor() override;

    static constexpr int kMinTrimFrames = 1024;
    std::function<void()> onRelease;
    bool markersShown = false;
    int start = 0, end = 0;

  private:
    bool hits(int marker, float x) const;

    juce::AudioBuffer<float> audio;
    int dragged = 0; // 0 start, 1 end
    bool dragging = false;
};
} // namespace Tarq
