#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Tarq::fx
{
class Ducker;
}

// The ducker's gain envelope over one beat, drawn with the effect's own bend law, and while notes play a dot
// at the effect's position on it.
class GUI_DuckerVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_DuckerVisualizer(Tarq::fx::Ducker* effect);

    void paint(juce::Graphics&) override;
    void resized() override;
    // Redraws the envelope after the effect's points moved.
    void update() override;
    // -1 hides the dot.
    void setPosition(float p);
    float getPosition() const { return position; }

    void rebuildCurve();
    // The envelope's pixel height at a pixel column, or none when no segment spans it.
    std::optional<float> curveAt(float x) const;
    const juce::Path& getLinePath() const { return line; }
    juce::Point<float> toPixel(float x, float y) const;

  private:
    Tarq::fx::Ducker* effect;
    float position = -1.0f;
    std::uint32_t drawnRevision = 0;
    juce::Path line, fill;
    std::vector<juce::Line<float>> segments;
};
