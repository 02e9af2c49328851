#pragma once

#include "gui/pages/fx/GUI_FX_Visualisation.h"

namespace Tarq
{
class CFilter_Butterworth;
}

// A picture of the group filter's settings (not a computed response): the shape of its type placed at the
// cutoff and raised by the resonance, redrawn only when one of them changed.
class GUI_FilterVisualizer : public GUI_FX_Visualisation
{
  public:
    explicit GUI_FilterVisualizer(Tarq::CFilter_Butterworth* filter);

    void update() override;
    void paint(juce::Graphics&) override;

    // The shape in units: x 0..1 across, y 0 (bottom) .. 1 (top); empty for a type without one.
    static juce::Path buildShape(int mode, float cutoff, float resonance);
    juce::AffineTransform toPixels() const;
    const juce::Path& getShape() const { return shape; }

  private:
    Tarq::CFilter_Butterworth* filter;
    float cachedCutoff = 0.0f, cachedResonance = 0.0f;
    int cachedMode = 0;
    juce::Path shape;
};
