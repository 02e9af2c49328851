#pragma once

#include "gui/pages/routing/GUI_InspectorBase.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/widgets/GUI_Label.h"

#include <functional>
#include <memory>

class OrvelEditor;
class GUI_FX_Base;
class LayerPresetPopup;

// One effect slot of an FX group (or of the main chain) as a card: the base's switch, the effect's name, its
// presets, lock and remove buttons, and below them the effect's own panel, which greys out while the effect
// is off. The routing page keeps the panel closed until the card's header strip is clicked.
class GUI_Group_FXInspector : public GUI_InspectorBase, private juce::ComponentListener
{
public:
    static constexpr int kHeaderHeight = 30;

    GUI_Group_FXInspector(OrvelEditor& editor, int pageId, int fxId, int group, int chainPosition, bool showClose,
                          bool showLock);
    ~GUI_Group_FXInspector() override;

    // Builds the effect's panel below the header (false: removes it); false when the slot has no panel.
    bool showPanel(bool show);
    GUI_FX_Base* getPanel() const { return panel.get(); }
    // The embedding page's periodic refresh: the panel's reduced refresh while animations are limited.
    void updatePanel() override;
    // The slot's effect presets next to the presets button; a second click closes the list.
    void showFXPresetsMenu();
    LayerPresetPopup* getPresetPopup() const { return presetPopup.get(); }
    // The extension a slot's presets carry: its name lower-cased, without digits, spaces as "_".
    static juce::String getPresetTag(const juce::String& slotName);
    // Whether a cached preset file belongs to this slot: an insert takes ".ovf" files of its effect type's
    // prefix, any other slot the files of its tag; ".ovf" files whose name starts with "QRM" are nobody's.
    bool acceptsPresetFile(const juce::File& file) const;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent&) override;

    // A click on the header strip; a change of the open panel's size.
    std::function<void(GUI_Group_FXInspector&)> onHeaderClicked, onPanelResized;

    const int pageId, fxId, group, chainPosition;
    GUI_Label fxLabel;
    Tarq::PathButton presetsButton{"presets", "inline:ombrel_solid_dice-d6", 1, 0.15f};
    Tarq::PathButton closeButton{"close", "fx/light_times.svg", 1, 0.2f};
    Tarq::GUI_LockButton lockButton;

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void applyLayoutSize();

    juce::String insertPrefix() const;

    std::unique_ptr<GUI_FX_Base> panel;
    std::unique_ptr<LayerPresetPopup> presetPopup;
    Tarq::u8* lockByte = nullptr;
};
