#pragma once

#include "gui/skin/LayoutSupport.h"
#include "gui/skin/SkinnedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class OrvelEditor;
namespace Tarq
{
class FxChain;
class GUI_DropdownMenu;
class TolvenDirectMemory;
} // namespace Tarq

// The base of every effect panel: reaches the engine and the edit buffer, binds and styles controls the same
// way for every panel, maps the skin's colours onto the widgets and defines what the effect inspector calls.
class GUI_FX_Base : public Tarq::SkinnedComponent, public juce::ComponentMovementWatcher
{
  public:
    // Modulation destinations of one FX group; group g adds g times this to a group-0 id.
    static constexpr int kGroupDestinationStride = 920;
    // Height of the top strip by which a routing inspector is dragged.
    static constexpr int kGrabStrip = 29;

    struct Entry
    {
        juce::Component* control;
        const char* name;
        int modulationId;
    };

    GUI_FX_Base(OrvelEditor& editor, int page, int fxId, int group, const juce::String& name, int colourId);
    ~GUI_FX_Base() override;

    // The value text of a gain stored in tenths of a decibel: signed, one decimal, " db".
    static juce::String tenthsOfDecibelText(double tenths);
    // Shows and reads a dial's value as such a gain.
    static void showTenthsOfDecibel(juce::Slider& dial);

    virtual juce::String getSubtitle() { return {}; }
    virtual void updateAnalysisFeed() {}
    virtual void updateContent() {}
    virtual void applyToEngine() {}
    virtual void refresh() {}
    virtual void refreshLimited() { refresh(); }
    virtual void resizeToContent() {}
    virtual bool hasPresets() { return true; }
    // Lays the children out from the panel's layout files; the inspector calls it before resizeToContent.
    virtual void applyLayout();

    void skinChanged() override;
    void parentHierarchyChanged() override;
    juce::MouseCursor getMouseCursor() override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

    // The effect's on byte, non-zero meaning on.
    bool isEffectEnabled() const;
    int getGroup() const { return group; }
    int getFxId() const { return fxId; }
    int getPage() const { return page; }
    int getColourId() const { return colourId; }
    Tarq::FxChain& getChain() const { return *chain; }
    const std::vector<std::pair<juce::Component*, int>>& getModulationTargets() const { return modulationTargets; }

    std::function<void()> onContentChanged;

  protected:
    void addControl(juce::Component& control, const juce::String& name, int modulationId);
    void addControls(std::initializer_list<Entry> entries, bool perGroup);
    void addMenu(Tarq::GUI_DropdownMenu& menu, const juce::String& name, const juce::String& items, int columns);
    void addVisualisation(juce::Component& c);
    void addBandsplitter(juce::Component& c);
    void makeMenusTransparent();
    void setSpectrumColours(juce::Component& analyser);
    // Layout files after the shared constants.
    virtual juce::StringArray getLayoutFiles() { return {}; }

    OrvelEditor* editor;
    int page;
    Tarq::FxChain* chain;
    Tarq::TolvenDirectMemory* registry;
    juce::Component* currentContainer;
    std::vector<std::pair<juce::Component*, int>> modulationTargets;
    int group;
    int fxId;
    int colourId;
    Tarq::LayoutSupport layout{*this};
};
