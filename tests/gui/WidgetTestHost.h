#pragma once

#include "state/records/PresetDefaults.h"
#include "gui/toolkit/binding/TolvenDirectMemory.h"
#include "gui/widgets/WidgetHost.h"

#include <memory>

namespace GuiTest
{
// Stands in for the editor window: finds components under the pointer, colours strips (layers red,
// oscillators lime), is its own overlay layer and holds a default edit buffer with its field bindings.
struct WidgetTestHost : juce::Component, WidgetHost
{
    juce::Component* findComponentUnder(juce::Point<int> p) override { return findDeepestAt(*this, p); }
    std::pair<juce::Colour, juce::Colour> getLayerColours(int, bool, bool, float) override
    {
        return {juce::Colours::red, juce::Colours::black};
    }
    std::pair<juce::Colour, juce::Colour> getOscillatorColours(int, bool, bool, float) override
    {
        return {juce::Colours::lime, juce::Colours::black};
    }
    juce::Component* getOverlayLayer() override { return this; }
    OS_PRESET& getEditBuffer() override { return *preset; }
    Tarq::TolvenDirectMemory& getFieldBindings() override { return bindings; }

    std::unique_ptr<OS_PRESET> preset = []
    {
        auto p = std::make_unique<OS_PRESET>();
        initPresetRecord(*p, true);
        return p;
    }();
    Tarq::TolvenDirectMemory bindings;
};
} // namespace GuiTest
