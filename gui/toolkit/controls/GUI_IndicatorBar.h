#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Tarq
{
// A proportion 0 … 1 as a filled bar in sixteenth-of-a-pixel steps, with an optional held peak.
class GUI_IndicatorBar : public juce::Component
{
  public:
    enum ColourIds
    {
        barColourId = 0x2000100,
        trackColourId = 0x2000101,
        disabledColourId = 0x2000102
    };

    void setProportion(float value);
    void paint(juce::Graphics&) override;
    void enablementChanged() override { repaint(); }

    float proportion = 0.0f;
    bool vertical = false;
    bool peakFalls = false;
    float cornerSize = 0.0f;
    float peakHoldSeconds = -1.0f;
    float peak = 0.0f;
    double peakTime = 0.0;

  protected:
    static double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }
};

// An indicator fed with linear gains through a decibel scale, falling at 1 / releaseSeconds per second.
class GUI_DecibelBar : public GUI_IndicatorBar
{
  public:
    GUI_DecibelBar();
    void setLevel(float gain) { update(gain, now()); }
    void updateDecay() { update(std::nullopt, now()); }
    // The same with an explicit time in seconds, for owners with their own clock.
    void update(std::optional<float> gain, double seconds);
    static float displayCurve(float gain);

    float releaseSeconds = 1.0f;
    float level = 0.0f;
    double lastTime = 0.0;
};

// A decibel bar drawn as a pill in the skin's text colour.
class GUI_LevelMeter : public GUI_DecibelBar
{
  public:
    void paint(juce::Graphics&) override;
};
} // namespace Tarq
