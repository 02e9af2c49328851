#pragma once

#include "state/records/LayerRecords.h"
#include "state/records/EffectRecords.h"
#include "state/records/PresetRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
class TolvenDirectMemory;
}

// One cycle and a bit of a layer LFO's wave, drawn by a private instance of the engine's own LFO module, with
// the start-phase marker and a dot that follows the playing LFO. With the "User" shape a drag draws its 16 steps.
// It draws a layer LFO, one of the four main LFOs of the sound (whose last shape, "Chaos", plays random) or an
// FX group's LFO.
class GUI_LFODisplay : public juce::Component
{
  public:
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, LFO_PRESET& record);
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, USER_LFO_PRESET& record);
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, FX_GROUP_LFO_PRESET& record);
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

    // The fields the drawing reads, in either record.
    struct Fields
    {
        Tarq::u8* shape;
        Tarq::i8 *offset, *granularity, *smoothing, *depth;
        const Tarq::u8* trigger;
        Tarq::u8* userShape; // null for a main LFO
        bool mainShapes;
    };
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, const Fields& fields);
    int engineShape() const { return fields.mainShapes && *fields.shape >= 5 ? 6 : *fields.shape; }

    Tarq::TolvenDirectMemory& registry;
    Fields fields;
    float phase = -1.0f, value = 0.0f, depthModulation = 0.0f;
    juce::Path curve;
    std::vector<float> columns;
};
