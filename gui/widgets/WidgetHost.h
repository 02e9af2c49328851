#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

struct OS_PRESET;
namespace Tarq
{
class TolvenDirectMemory;
}

// What the page widgets ask of the editor window they sit in; the editor implements it, so the widgets
// need nothing of the editor's own classes.
class WidgetHost
{
  public:
    virtual ~WidgetHost() = default;

    // The deepest visible component under a point of the screen, or null.
    virtual juce::Component* findComponentUnder(juce::Point<int> screenPosition) = 0;
    // The (main, secondary) colours of a layer's and of an oscillator's strip.
    virtual std::pair<juce::Colour, juce::Colour> getLayerColours(int layer, bool shaded, bool inverted,
                                                                  float intensity) = 0;
    virtual std::pair<juce::Colour, juce::Colour> getOscillatorColours(int oscillator, bool shaded, bool inverted,
                                                                       float intensity) = 0;
    // The panel over which short-lived decorations (removal animations) are shown: the front panel.
    virtual juce::Component* getOverlayLayer() = 0;
    // The engine's edit buffer and the bindings of its fields to widgets.
    virtual OS_PRESET& getEditBuffer() = 0;
    virtual Tarq::TolvenDirectMemory& getFieldBindings() = 0;

    // The deepest visible child of root (not root itself) that a point of the screen hits, or null.
    static juce::Component* findDeepestAt(juce::Component& root, juce::Point<int> screenPosition);
    // The host among the component and its parents, or null.
    static WidgetHost* find(juce::Component* c)
    {
        for (; c != nullptr; c = c->getParentComponent())
            if (auto* host = dynamic_cast<WidgetHost*>(c)) return host;
        return nullptr;
    }
};
