#pragma once

#include "dsp/effects/StereoPeak.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <vector>

namespace Tarq
{
class IEffect;
class TolvenDirectMemory;
class VisualizerFifo;
} // namespace Tarq
struct FX_CHAIN_FX_PROP;

// The base of every effect picture: x runs 0..1 across the plot area, y -1 (top) .. 1 (bottom); the colour
// follows the enclosing panel's and how strongly the effect is mixed in.
class GUI_FX_Visualisation : public juce::Component
{
  public:
    GUI_FX_Visualisation();
    explicit GUI_FX_Visualisation(Tarq::IEffect* source);

    void parentHierarchyChanged() override;
    void resized() override;
    // Repaints when the data source reports changed parameters; subclasses draw from live state.
    virtual void update();

    void setIntensity(float v) { intensity = juce::jlimit(0.0f, 1.0f, v); }
    void setHueShift(float v) { hueShift = v; }
    void setSaturation(float v) { saturation = v; }
    void setRange(float a, float b)
    {
        rangeLow = std::min(a, b);
        rangeHigh = std::max(a, b);
    }

    juce::Colour getCurveColour(float alpha) const { return getCurveColour(alpha, isEnabled()); }
    juce::Colour getCurveColour(float alpha, bool enabled) const;
    juce::Colour getFillColour(float alpha) const { return getCurveColour(alpha * 0.25f); }
    juce::Colour getFillColour(float alpha, bool enabled) const { return getCurveColour(alpha * 0.25f, enabled); }

    void fillCurve(juce::Graphics&, const juce::Path&, const juce::AffineTransform&, float alpha) const;
    void fillCurveGradient(juce::Graphics&, const juce::Path&, const juce::AffineTransform&, float alpha) const;
    void fillCurveFade(juce::Graphics&, const juce::Path&, const juce::AffineTransform&, float alpha) const;
    void strokeCurve(juce::Graphics&, const juce::Path&, const juce::AffineTransform&, float alpha,
                     float width) const;

    juce::Rectangle<float> plotArea;
    juce::AffineTransform unitTransform;
    int colourId = 0;
    float intensity = 1.0f;
    float hueShift = 0.0f;
    float saturation = 1.0f;
    Tarq::IEffect* dataSource = nullptr;
    float rangeLow = 1.0f, rangeHigh = 0.0f;
};

// A picture that also shows the slot's output level: each paint raises its own pair to the peaks the render
// published, reads it as a meter value and lets it fall by 2 %. Repaints on every refresh.
class GUI_LevelPairVisualizer : public GUI_FX_Visualisation
{
  public:
    GUI_LevelPairVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
        : GUI_FX_Visualisation(fx), levels(peaks)
    {
    }
    void update() override { repaint(); }
    // The meter value of the last paint: sqrt(clamp(1.25 max(left, right), 0.001, 1)).
    float getMeter() const { return meter; }
    // The wrapped fraction of a phase.
    static float wrap(float phase) { return phase - std::floor(phase); }

  protected:
    // Reads the pair's meter value and keeps it for getMeter.
    float readMeter();
    // The 2 % fall of the own pair that the paint ends with.
    void letFall();
    float parameter(int index) const;

    const Tarq::StereoPeak* levels;
    Tarq::StereoPeakFollower shown;
    float meter = 0.0f;
};

// A scrolling history graph, one value per pixel column, fed from an audio-to-display FIFO.
class GUI_Histogram : public juce::Component
{
  public:
    GUI_Histogram();
    void setSource(Tarq::VisualizerFifo* feed, bool filled, int colourId, float alpha, float initialValue);
    void resized() override;
    void paint(juce::Graphics&) override;
    // Moves what the feed delivered into the history (paint does it too); the panel's refresh may call it.
    void drain();
    const std::vector<float>& getHistory() const { return history; }

  private:
    Tarq::VisualizerFifo* feed = nullptr;
    bool filled = false;
    float initialValue = 0.0f;
    int colourId = 0x2000004;
    float alpha = 1.0f;
    std::vector<float> history;
    std::vector<float> scratch;
};

// A bar that shows the frequency band of an insert slot's band split.
class GUI_Bandsplitter : public juce::Component
{
  public:
    GUI_Bandsplitter(Tarq::TolvenDirectMemory& registry, FX_CHAIN_FX_PROP& record);
    ~GUI_Bandsplitter() override;
    void paint(juce::Graphics&) override;

  private:
    Tarq::TolvenDirectMemory& registry;
    FX_CHAIN_FX_PROP& record;
};
