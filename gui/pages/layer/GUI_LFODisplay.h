#pragma once

#include "state/records/EffectRecords.h"
#include "state/records/LayerRecords.h"
#include "state/records/PresetRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
class TolvenDirectMemory;
}

// One cycle and a bit of an LFO's wave, drawn by a private instance of the engine's own LFO module, with the
// start-phase marker and a dot that follows the playing LFO. It shows a layer's LFOs, the global LFOs and the
// FX groups' LFOs; a layer LFO with the "User" shape is also edited here: a drag draws its 16 steps.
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
    // The fields drawn, wherever the record kind keeps them.
    struct Fields
    {
        const Tarq::u8* shape = nullptr;
        const Tarq::u8* trigger = nullptr;
        const Tarq::i8 *offset = nullptr, *granularity = nullptr, *smoothing = nullptr, *depth = nullptr;
        Tarq::u8* userShape = nullptr; // a layer LFO's 16 steps; the other kinds have none
        bool chaosFromFive = false;     // a global LFO's shape 5 is the engine's chaos shape
    };
    GUI_LFODisplay(const juce::String& name, Tarq::TolvenDirectMemory& registry, const Fields& fields,
                   std::initializer_list<const void*> watched);

    static constexpr float margin = 3.0f;
    int engineShape() const;
    float depthShown() const;
    void computeCurve(juce::Rectangle<float> inner);

    Tarq::TolvenDirectMemory& registry;
    Fields record;
    float phase = -1.0f, value = 0.0f, depthModulation = 0.0f;
    juce::Path curve;
    std::vector<float> columns;
};
