#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

namespace Tarq::fx
{
class Equalizer;
}

// The magnitude response of one equaliser band over a frequency and level grid, computed from the band's live
// parameters with the band's own design at 44,100 Hz, so the picture does not follow the host's rate. The
// paths are rebuilt only after a parameter change or a resize.
class GUI_EQVisualizer : public GUI_FX_Visualisation
{
  public:
    static constexpr float kRate = 44100.0f;

    explicit GUI_EQVisualizer(Tarq::fx::Equalizer* effect);

    void paint(juce::Graphics&) override;
    void resized() override;
    void update() override;

    juce::Path createResponsePath(bool closed) const;
    // Horizontal position of a frequency in pixels; level in dB of a vertical pixel position of the response.
    static float frequencyToX(float hz, float width);
    static float levelToY(float db, float height);
    const juce::Path& getCurvePath() const { return curvePath; }

  private:
    Tarq::fx::Equalizer* effect;
    juce::Path fillPath, curvePath;
};
