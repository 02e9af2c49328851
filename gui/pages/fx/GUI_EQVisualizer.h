#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <functional>
#include <initializer_list>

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
    // One point per pixel column of a magnitude response (linear gain at a frequency in Hz); the first sample
    // at or past `centre` is taken at it, so a peak or notch shows its depth. Closed paths run along 0 dB.
    static juce::Path sampleResponse(const std::function<float(float hz)>& magnitude, float centre, float width,
                                     float height, bool closed);
    // Horizontal position of a frequency in pixels; level in dB of a vertical pixel position of the response.
    static float frequencyToX(float hz, float width);
    static float levelToY(float db, float height);
    // Frame lines at both edges, a line per 1-2-…-9 step of each decade and one per given level in dB.
    static juce::Path buildGrid(float width, float height, std::initializer_list<float> levels);
    const juce::Path& getCurvePath() const { return curvePath; }

  private:
    Tarq::fx::Equalizer* effect;
    juce::Path fillPath, curvePath;
};
