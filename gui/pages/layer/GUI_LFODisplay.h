#pragma once

#include "state/records/LayerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
class TolvenDirectMemory;
}

// One cycle and a bit of a layer LFO's wave, drawn by a private instance of the engine's own LFO module, with
// the start-phase marker and a dot that follows the playing LFO. With the "User" shape a drag draws its 16 steps.
class GUI_LFODisplay : public juce::Component
{
  public:
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, LFO_PRESET& record);
    ~GUI_LFODisplay() override;

    // Each repaints only when the value moved by more than 0.0001. A negative phase hides the dot.
    void setPhase(float phase);
    void setValue(float heldValue);
    void setDepthModulation(float offset);
    float getPhase() const { return phase; }
    float getDepthModulation() const { return depthModulation; }

    // Runs after each edit of the user shape.
    std::function<void()> onChange;

    // The curve's y per pixel column of the last paint.
    const std::vector<float>& getColumns() const { return columns; }
    const juce::Path& getCurve() const { return curve; }
    // Where the offset marker is drawn; negative when none is (a free-running LFO).
    float offsetMarkerX() const;

    void paint(juce::Graphics&) override;
    void resized() override { repaint(); }
    void mouseDown(const juce::MouseEvent& e) override { mouseDrag(e); }
    void mouseDrag(const juce::MouseEvent&) override;


  private:
    static constexpr float margin = 3.0f;
    float depthShown() const;
    void computeCurve(juce::Rectangle<float> inner);

    Tarq::TolvenDirectMemory& registry;
    LFO_PRESET& record;
    float phase = -1.0f, value = 0.0f, depthModulation = 0.0f;
    juce::Path curve;
    std::vector<float> columns;
};
