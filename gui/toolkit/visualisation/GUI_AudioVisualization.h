#pragma once

#include "dsp/primitives/SpectrumFifo.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "gui/skin/SkinnedComponent.h"

#include <functional>

namespace Tarq
{
// Base of the live audio displays: colours with an alert state, rounded clip, sample and frame rate,
// and the feeding operations their owners call from a periodic refresh on the message thread.
class GUI_AudioVisualization : public SkinnedComponent
{
  public:
    enum ColourIds
    {
        backgroundColourId = 0x2000200,
        fillColourId = 0x2000201,
        lineColourId = 0x2000202,
        backgroundDisabledColourId = 0x2000203,
        fillDisabledColourId = 0x2000204,
        lineDisabledColourId = 0x2000205
    };

    virtual void clear() = 0;
    // Consumer side only: displays never write their queue.
    virtual void updateFromFifo(VisualizerFifo& fifo) = 0;
    virtual void setSampleRate(float rate) { sampleRate = rate > 0.0f ? rate : 44100.0f; }
    virtual void setCornerRounding(int flags, float radius);
    virtual void setAlert(bool shouldAlert);

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (onMouseDown) onMouseDown(e);
    }
    void paint(juce::Graphics&) override;

    // x of a frequency and y of a level on the shared axes.
    float frequencyToX(float f, float width) const;
    static float levelToY(float dB, float height);

    std::function<void(const juce::MouseEvent&)> onMouseDown;
    juce::Colour fillColour, lineColour;
    bool alert = false;
    float sampleRate = 44100.0f, frameRate = 60.0f;
    float cornerRadius = 0.0f;
    int cornerFlags = 0xF;
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
};
} // namespace Tarq
