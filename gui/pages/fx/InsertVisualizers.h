#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

// The phaser's wave: the rate sets how many periods cross the box, the depth their height and the feedback
// two fainter echoes behind the line. Repaints only after a parameter changed.
class GUI_PhaserVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_PhaserVisualizer(Tarq::IEffect* fx) : GUI_FX_Visualisation(fx) {}
    void paint(juce::Graphics&) override;
    juce::Path buildWave(float rate) const;
};

// The chorus, flanger, ensemble and analog phaser: one swaying line per voice, as many as the mode says, their
// sway set by the speed and depth, their brightness by the slot's output level.
class GUI_DelayBasedVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_DelayBasedVisualizer(Tarq::IEffect* fx) : GUI_FX_Visualisation(fx) {}
    // Raises its level pair to the published one, copies the values, lets its pair fall by 2 % and repaints.
    void setValues(const Tarq::StereoPeak* levels, const int* mode, float a, float b, float c);
    void paint(juce::Graphics&) override;
    int getMode() const { return mode; }
    float getLevel() const { return std::max(left, right); }

  private:
    Tarq::StereoPeakFollower shown;
    float left = 0.0f, right = 0.0f, values[3] = {};
    int mode = 0;
    float phase = 0.0f;
};

// The picture of the effects without a drawing of their own: the slot's output level as a pair of bars and a moving trace that
// follows the effect's first parameters. Repaints on every refresh.
class GUI_SlotLevelVisualizer : public GUI_FX_Visualisation
{
  public:
    GUI_SlotLevelVisualizer(Tarq::IEffect* fx, const Tarq::StereoPeak* peaks)
        : GUI_FX_Visualisation(fx), levels(peaks)
    {
    }
    void update() override;
    void paint(juce::Graphics&) override;
    float getLevel() const { return level; }

  private:
    const Tarq::StereoPeak* levels;
    Tarq::StereoPeakFollower shown;
    float level = 0.0f, phase = 0.0f;
};

// The analog phaser 2: two lobed rings turning in opposite directions, their radius following each channel's
// sweep, their lobes the feedback and resonance, their ripple the slot's level.
class GUI_AnalogPhaser2Visualizer : public GUI_LevelPairVisualizer
{
  public:
    using GUI_LevelPairVisualizer::GUI_LevelPairVisualizer;
    void paint(juce::Graphics&) override;
    // The number of lobes the settings give (5 to 18).
    int lobes() const;

  private:
    float lobeScale() const;
    float phase = 0.0f;
};

// The bucket-brigade delay's stages as a ring: the outer contour the left chain's levels, the inner the right's,
// turning by 0.008 of a turn per refresh.
class GUI_BbdVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_BbdVisualizer(Tarq::IEffect* bbd) : GUI_FX_Visualisation(bbd) {}
    void update() override;
    void resized() override;
    void paint(juce::Graphics&) override;
    // Rebuilds the contours from the effect's stages; returns the largest radius of the outer one.
    float rebuild();
    float getPhase() const { return phase; }

  private:
    juce::Path outer, inner, ring;
    float phase = 0.0f;
};
