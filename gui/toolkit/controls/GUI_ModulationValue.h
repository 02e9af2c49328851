#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Tarq
{
class TolvenDirectMemory;

// What the modulation manager pushes into a control: the live modulation as a fraction of its range.
class GUI_ModulationValue
{
  public:
    virtual ~GUI_ModulationValue() = default;
    // True when the value changed; implementations repaint only then.
    virtual bool setModulationValue(float value) = 0;
    virtual float getModulationValue() const { return modulationValue; }

    float modulationValue = 0.0f;
    int layerMask = 0xFFFF;
    juce::Component* owner = nullptr;
};

// A modulation source while it is dragged: the object of the drag description.
struct GUI_ModulationDragSource : public juce::ReferenceCountedObject
{
    int kind = 0; // 0 global, 1 layer, 2 FX group
    juce::String sourceName;
    int index = 0;
};

// The editor's modulation manager, found by controls among their ancestors.
class GUI_ModulationMapping
{
  public:
    virtual ~GUI_ModulationMapping() = default;
    virtual std::optional<int> findModulationTarget(juce::Component* c) = 0;
    virtual bool isModulationDragActive() = 0;
    virtual bool isTargetActive(int parameter, int layerMask) = 0;
    virtual void* getDepthField(int parameter, int layerMask) = 0;
    virtual void openModulationPopup(int parameter, int layerMask) = 0;
    virtual TolvenDirectMemory* getDirectMemory() = 0;
    virtual bool canAssign(int parameter, GUI_ModulationDragSource* source) = 0;
    virtual void assignModulation(juce::Component* c, int parameter, GUI_ModulationDragSource* source) = 0;
    virtual juce::String getDepthText(int parameter, double depth) = 0;
    // A source's drag handle reports the start and the end of its drag.
    virtual void modulationDragStarted(juce::Component* /*handle*/) {}
    virtual void modulationDragEnded() {}

    static GUI_ModulationMapping* find(juce::Component* start)
    {
        for (auto* c = start; c != nullptr; c = c->getParentComponent())
            if (auto* m = dynamic_cast<GUI_ModulationMapping*>(c)) return m;
        return nullptr;
    }
};
} // namespace Tarq
