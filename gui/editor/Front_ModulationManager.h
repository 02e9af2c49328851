#pragma once

#include "gui/toolkit/controls/GUI_ModulationValue.h"

#include <array>
#include <cstdint>
#include <vector>

class OrvelEditor;

// The modulation targets of every page and what a dropped modulation source does to them. The front
// panel is the manager, so every modulatable control finds it among its ancestors.
class Front_ModulationManager : public Tarq::GUI_ModulationMapping
{
public:
    static constexpr int numPages = 7;

    struct Target
    {
        juce::Component::SafePointer<juce::Component> control;
        int parameter = 0;
        bool enabled = true;
    };

    explicit Front_ModulationManager(OrvelEditor& editor);

    // A parameter of 0 is not a modulation destination and is ignored.
    void addModulationTarget(juce::Component* target, int parameter, int pageId);
    void removeModulationTarget(juce::Component* target, int pageId);
    void setTargetEnabled(int parameter, int pageId, bool enabled);
    void refreshAllTargets();
    void repaintAllTargets();
    // Live values of the page's targets, from what the engine's control tick last published (the panel's tick).
    void updateModulationDisplay(int pageId);
    const std::vector<Target>& getTargets(int pageId) const { return targets[size_t(juce::jlimit(0, numPages - 1, pageId))]; }
    juce::Component* getDragHandle() const { return dragHandle.getComponent(); }
    void modulationDragStarted(juce::Component* handle) override;
    void modulationDragEnded() override;

    std::optional<int> findModulationTarget(juce::Component* c) override;
    bool isModulationDragActive() override { return dragHandle != nullptr; }
    bool isTargetActive(int parameter, int layerMask) override;
    void* getDepthField(int parameter, int layerMask) override;
    void openModulationPopup(int parameter, int layerMask) override;
    Tarq::TolvenDirectMemory* getDirectMemory() override;
    bool canAssign(int parameter, Tarq::GUI_ModulationDragSource* source) override;
    void assignModulation(juce::Component* c, int parameter, Tarq::GUI_ModulationDragSource* source) override;
    juce::String getDepthText(int parameter, double depth) override;

    // The drop itself, an edit: false when the parameter has no name or the source's matrix is full, and while a
    // load on another thread holds the records (the drop then fills a free slot of the sound that load leaves).
    bool assign(juce::Component* c, int parameter, const Tarq::GUI_ModulationDragSource& source);
    // Called after a drop filled a slot (the footer lights its macros).
    std::function<void()> onModulationAssigned;
    // Called when a drag starts; the front panel shows the cable overlay.
    std::function<void(juce::Component& handle)> onDragStarted;

private:
    struct Hit;
    // byIndex: main slots by the engine's resolved destination and oscillators only in the mask's layers;
    // else main slots by name and every enabled layer (the source text).
    Hit findModulation(int parameter, int layerMask, bool byIndex);

    OrvelEditor& editor;
    std::array<std::vector<Target>, numPages> targets;
    juce::Component::SafePointer<juce::Component> dragHandle;
};
