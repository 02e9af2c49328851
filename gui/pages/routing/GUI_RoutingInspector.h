#pragma once

#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_ComponentArranger.h"
#include "gui/toolkit/drawing/GUI_Cursors.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Grip.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"
#include "gui/widgets/GUI_Toggle.h"
#include "gui/pages/routing/GUI_Group_FXInspector.h"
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

// The inspected chain as one effect inspector per entry in processing order; dragging one by its header
// strip reorders the chain.
class GUI_RoutingInspector : public Tarq::GUI_ComponentArranger
{
  public:
    GUI_RoutingInspector(GUI_RoutingInspectorFrame& frame, OrvelEditor& editor, GUI_RoutingMatrix* matrix);
    ~GUI_RoutingInspector() override;

    // On the routing page while another page is shown, only the target is stored: the entries are built when
    // the page is next shown (its refresh).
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
    GUI_Group_FXInspector* getEntry(int position) const;
    int getNumEntries() const { return getOrder().size(); }
    // A target is stored whose entries wait for the page to be shown.
    bool isRebuildPending() const { return rebuildPending; }
    // Opens the panel of the entry at the position and closes any other; -1 closes all.
    void openPanel(int position);
    GUI_FX_Base* getOpenPanel() const;
    // The open panel's periodic refresh; runs with the engine lock held.
    void refreshPanel();

    juce::Array<juce::Rectangle<int>> computeLayout() override;
    // A drag near the panel's top or bottom edge scrolls it, so an entry can be carried past the visible part.
    void mouseDrag(const juce::MouseEvent&) override;
    // The closed hand while the middle button pans the panel.
    juce::MouseCursor getMouseCursor() override;

    // The stored scroll position of what is shown (one per target in the view record; null for none).
    Tarq::u8* scrollSlot() const;

  private:
    void addFXEditor(int group, int entry);
    void saveScroll();
    void restoreScroll();
    // Lets go of the meters of the chain this inspector showed; another view's chain keeps its own.
    void releaseMeters();
    // Whether the page this inspector is on is the current one (the overview's builds with its librarian).
    bool isOnItsPage() const;
    Tarq::u8* shown() const;
    Tarq::u8* kind() const;
    Tarq::i8* index() const;
    void setTarget(Tarq::u8 isShown, Tarq::u8 targetKind, Tarq::i8 targetIndex);

    GUI_RoutingInspectorFrame& frame;
    OrvelEditor& editor;
    GUI_RoutingMatrix* matrix;
    // The kind whose panel is open, kept over rebuilds of the same group's entries.
    int openFxId = -1, openGroup = -1;
    int meteredChain = -1;
    bool rebuildPending = false;
    std::shared_ptr<Tarq::GUI_Cursors> cursors = Tarq::GUI_Cursors::get();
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
    // The two places an inspector shows: the routing page (with its matrix) and the overview beside the
    // librarian. Each keeps what it shows in a view record of its own.
    static constexpr int librarianPage = 0, routingPage = 1;
    GUI_RoutingInspectorFrame(OrvelEditor& editor, GUI_RoutingMatrix* matrix, int page = routingPage);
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
    // Empties the frame: no target, no entries, no header controls; the page lays out again.
    void hideInspector();
    // The shown group; its LFOs and their matrix open in the header while "mod" is on.
    void setGroup(int g);
    GUI_Group_ModInspector* getModInspector() const { return lfos.get(); }
    // Opens (or closes) the list of rack presets next to the presets button: pick one to load it, or save the
    // chain under a typed name.
    void showRackPresets();
    Tarq::GUI_PresetListboxFrame* getRackPresets() const { return rackPresets.get(); }
    bool isExpanded() const { return expand.getToggleState(); }
    int getGroup() const { return group; }
    int getPage() const { return page; }

    void paint(juce::Graphics&) override;
    void resized() override;
    // A right-click on the frame's margin opens the add-effect menu, as the button does; a drag does not.
    void mouseUp(const juce::MouseEvent&) override;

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
    // The free right half of the header's top strip: a click there switches "mod" too.
    GUI_InvisibleButton expandExtra{"expandExtra"};

  private:
    void unbindTitle();
    void showNumberedTitle();

    OrvelEditor& editor;
    const int page;
    char* titleField = nullptr;
    Tarq::u8* powerField = nullptr;
    Tarq::u8* lockField = nullptr;
    int group = -1;
    std::unique_ptr<GUI_Group_ModInspector> lfos;
    std::unique_ptr<Tarq::GUI_PresetListboxFrame> rackPresets;
};
