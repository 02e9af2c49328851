#pragma once

#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_ComponentArranger.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "gui/widgets/GUI_Toggle.h"
#include "gui/pages/routing/GUI_Group_ModInspector.h"

#include <memory>

class OrvelEditor;
class GUI_FX_Base;
namespace Tarq
{
class GUI_PresetListboxFrame;
}
class GUI_RoutingMatrix;
class GUI_RoutingInspectorFrame;

// One effect of the inspected chain: power switch, name, preset and remove buttons. Dragged by its header
// strip it moves in the chain; a click on the strip opens the effect's panel below it (or closes it).
class GUI_RoutingFXEntry : public juce::Component
{
  public:
    static constexpr int kHeight = 30;
    GUI_RoutingFXEntry(OrvelEditor& editor, int group, int fxId, int position);
    ~GUI_RoutingFXEntry() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent&) override;

    // Builds the effect's panel below the header strip (false: removes it); false when the kind has none.
    bool showPanel(bool show);
    GUI_FX_Base* getPanel() const { return panel.get(); }
    // A click on the header strip; a change of the open panel's size.
    std::function<void(GUI_RoutingFXEntry&)> onHeaderClicked, onPanelResized;

    const int group, fxId, position;
    GUI_PowerButton power{"power", false, false};
    GUI_Label label;
    Tarq::PathButton presets{"presets", "inline:ombrel_solid_dice-d6", 1, 0.15f};
    // Main FX filter, delay and reverb only: keeps the effect's settings when another preset loads.
    Tarq::PathButton lock{"lock", "inline:lock", 1, 0.15f};
    juce::TextButton remove{"x"};

  private:
    OrvelEditor& editor;
    std::unique_ptr<GUI_FX_Base> panel;
    Tarq::u8* lockByte = nullptr;
};

// The inspected chain as a list of effect entries in processing order; dragging an entry reorders the chain.
class GUI_RoutingInspector : public Tarq::GUI_ComponentArranger
{
  public:
    GUI_RoutingInspector(GUI_RoutingInspectorFrame& frame, OrvelEditor& editor, GUI_RoutingMatrix* matrix);
    ~GUI_RoutingInspector() override;

    void showFXInspector(int group);
    void clear();
    void refresh();
    void showMainFXIfNothingShown();
    void scrollToEffect(int position);
    void updateSize();
    bool isTargetValid() const;
    void storeChainOrder();
    // The inspected group (16: Main FX), -1 when none.
    int getShownGroup() const;
    GUI_RoutingFXEntry* getEntry(int position) const;
    int getNumEntries() const { return getOrder().size(); }
    // Opens the panel of the entry at the position and closes any other; -1 closes all.
    void openPanel(int position);
    GUI_FX_Base* getOpenPanel() const;
    // The open panel's periodic refresh; runs with the engine lock held.
    void refreshPanel();

    juce::Array<juce::Rectangle<int>> computeLayout() override;

    // The stored scroll position of what is shown (one per target in the view record; null for none).
    Tarq::u8* scrollSlot() const;

  private:
    void addFXEditor(int group, int entry);
    void saveScroll();
    void restoreScroll();
    Tarq::u8* shown() const;
    Tarq::u8* kind() const;
    Tarq::i8* index() const;

    GUI_RoutingInspectorFrame& frame;
    OrvelEditor& editor;
    GUI_RoutingMatrix* matrix;
    // The kind whose panel is open, kept over rebuilds of the same group's entries.
    int openFxId = -1, openGroup = -1;
};

// The button under the inspected chain that opens the add-effect menu.
class GUI_AddEffectButton : public juce::Button
{
  public:
    GUI_AddEffectButton() : juce::Button("Add Effect") {}
    void paintButton(juce::Graphics&, bool highlighted, bool down) override;
};

// The panel at the right of the routing page: header (chain bypass, name, rack presets, and the group's LFOs
// when expanded), the inspector in a viewport and the add-effect button.
class GUI_RoutingInspectorFrame : public juce::Component
{
  public:
    GUI_RoutingInspectorFrame(OrvelEditor& editor, GUI_RoutingMatrix* matrix);
    ~GUI_RoutingInspectorFrame() override;

    // The name drop-down bound to a text field of the record (typing or choosing a suggestion renames it);
    // suggestions are "|"-separated tokens ("-" separator, "^" column break). Null unbinds.
    void setInspectorTitle(char* field, int maxLength, const juce::String& suggestions);
    // A title that cannot be edited (Main FX).
    void setInspectorFixedTitle(const juce::String& text);
    void setInspectorPower(Tarq::u8* bypassByte);
    // The lock button bound to a byte (the Main FX lock), hidden while null.
    void setInspectorLock(Tarq::u8* lockByte);
    void clearInspectorHeader();
    // The shown group; its LFOs and their matrix open in the header while "mod" is on.
    void setGroup(int g);
    GUI_Group_ModInspector* getModInspector() const { return lfos.get(); }
    // Opens (or closes) the list of rack presets next to the presets button: pick one to load it, or save the
    // chain under a typed name.
    void showRackPresets();
    Tarq::GUI_PresetListboxFrame* getRackPresets() const { return rackPresets.get(); }
    bool isExpanded() const { return expand.getToggleState(); }
    int getGroup() const { return group; }

    void paint(juce::Graphics&) override;
    void resized() override;

    Tarq::ViewportEx viewport{"viewport"};
    GUI_RoutingInspector inspector;
    Tarq::GUI_Disabler disabler;
    GUI_Card header;
    GUI_PowerButton bypass{"bypass", false, false};
    Tarq::GUI_DropdownMenu name{"name"};
    Tarq::PathButton presets{"presets", "inline:ombrel_solid_dice-d6", 1, 0.15f};
    Tarq::PathButton lock{"lock", "inline:lock", 1, 0.15f};
    GUI_AddEffectButton addEffect;
    GUI_Toggle expand{"expand", 11};

  private:
    void unbindTitle();
    void showNumberedTitle();

    OrvelEditor& editor;
    char* titleField = nullptr;
    Tarq::u8* powerField = nullptr;
    Tarq::u8* lockField = nullptr;
    int group = -1;
    std::unique_ptr<GUI_Group_ModInspector> lfos;
    std::unique_ptr<Tarq::GUI_PresetListboxFrame> rackPresets;
};
