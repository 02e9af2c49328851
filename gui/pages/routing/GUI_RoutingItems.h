#pragma once

#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/routing/GUI_RoutingFXEditor.h"
#include "gui/pages/routing/GUI_RoutingWires.h"
#include "gui/pages/usersamples/GUI_SamplesTarget.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_IndicatorBar.h"
#include "gui/toolkit/dialogs/LambdaComponent.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/visualisation/GUI_TriggeredScope.h"
#include "gui/widgets/GUI_AccentBar.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <functional>
#include <memory>
#include <vector>

class OrvelEditor;
struct FX_GROUP_PRESET;
struct LAY_PRESET;
namespace Tarq
{
class LayoutSupport;
}

// The common part of the routing matrix's tiles: the sockets (children of the matrix, kept around the tile),
// the power button, the invisible edit strip, the name and the rounded background.
class GUI_RoutingItem : public juce::Component, private juce::ComponentListener
{
  public:
    static constexpr int kWidth = 139;

    GUI_RoutingItem(OrvelEditor& editor, GUI_RoutingDragWire& dragWire, int index);
    ~GUI_RoutingItem() override;

    virtual bool fillDestinationMenu(juce::PopupMenu&) { return false; }
    virtual int getPreferredHeight() const { return preferredHeight; }
    void notifyWiresChanged()
    {
        if (onWiresChanged) onWiresChanged();
    }
    // Not bypassed: its wires are drawn solid.
    bool isActive() const { return !bypass.getToggleState(); }
    int getIndex() const { return index; }

    void parentHierarchyChanged() override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void moved() override;

    std::function<void()> onWiresChanged;
    GUI_RoutingWireSrc output;
    GUI_RoutingWireDst input;
    Tarq::LambdaComponent icon{"icon"};
    GUI_Label name;
    juce::Component frame;
    GUI_PowerButton bypass;
    // Invisible: the header strip's click target; a popup-menu click opens the tile's menu.
    Tarq::PathButton edit;

  protected:
    void placeSockets();
    void layOut(const juce::String& file);
    // The popup-menu click on the tile or its edit strip.
    bool isMenuClick(const juce::MouseEvent& e) const { return e.mods.isPopupMenu() && e.mouseWasClicked(); }
    // The tile's menu, shown at the tile over the page's viewport.
    void showTileMenu(juce::PopupMenu menu);
    // The two dials a modulation source can be dropped on, registered with the routing page.
    void addModulationTargets(Tarq::GUI_Dial& volume, int volumeParameter, Tarq::GUI_Dial& pan, int panParameter);
    void removeModulationTargets();
    OrvelEditor& editor;
    int index;
    std::unique_ptr<Tarq::LayoutSupport> layout;
    int preferredHeight = 134;

  private:
    void componentEnablementChanged(juce::Component&) override { notifyWiresChanged(); }
    std::vector<juce::Component*> modulationTargets;
};

// The tile of one FX group (0..15) or of the main chain (16): power button, title and the chain's toggles.
// A layer's wire dropped on it routes the layer there; a click shows the chain in the inspector.
class GUI_RoutingGroupItem : public GUI_RoutingItem
{
  public:
    GUI_RoutingGroupItem(OrvelEditor& editor, GUI_RoutingDragWire& dragWire, int group, FX_GROUP_PRESET& record);
    ~GUI_RoutingGroupItem() override;

    void refresh();
    void update();
    int getPreferredHeight() const override;
    void showMenu();
    void resetGroup();
    void routeLayerHere(int layer);

    void visibilityChanged() override;
    void resized() override;
    void mouseUp(const juce::MouseEvent&) override;

    GUI_RoutingFXEditor chainEditor;
    GUI_Card card;
    // The provisional tile of a drag stands for a group of the dropped layer's own, named after it.
    juce::String pendingTitle;
    bool newGroup = false;

  private:
    FX_GROUP_PRESET& record;
};

// The tile of one enabled layer: bypass, mute, solo, its name, a scope and level bars of its output, volume and
// pan, and an accent that lights with its notes; wires come from its oscillators and leave towards its FX group
// or the main chain.
class GUI_RoutingLayerItem : public GUI_RoutingItem
{
  public:
    GUI_RoutingLayerItem(OrvelEditor& editor, GUI_RoutingDragWire& dragWire, int layer);
    ~GUI_RoutingLayerItem() override;

    void build();
    void updateColours();
    // Takes what the render reported since the last call: levels, scope samples and note activity.
    void tick();
    // Forgets what the displays show and what the render queued for them (after a load: nothing stale).
    void clearDisplays();
    bool fillDestinationMenu(juce::PopupMenu&) override;
    // "Add OSC" with the generator kinds, then copy and paste of the layer, its filters and amp, its settings.
    juce::PopupMenu buildMenu();
    void showMenu() { showTileMenu(buildMenu()); }
    void visibilityChanged() override;
    void mouseUp(const juce::MouseEvent&) override;

    GUI_MuteSolo solo{1}, mute{0};
    GUI_Card card;
    Tarq::GUI_TriggeredScope scope;
    Tarq::GUI_DecibelBar meterL, meterR;
    Tarq::GUI_Dial vol{"vol", "routing"}, pan{"pan", "routing"};
    GUI_AccentBar accent;

  private:
    juce::String iconKey;
};

// The tile of one used oscillator slot: a preview of what it plays, mute, solo, volume and pan; its wires go to
// the layers it feeds. Files dropped on the tile become the oscillator's sample, or its wavetable when it plays one.
class GUI_RoutingOSCItem : public GUI_RoutingItem, public Tarq::GUI_SamplesTarget
{
  public:
    GUI_RoutingOSCItem(OrvelEditor& editor, GUI_RoutingDragWire& dragWire, int oscillator);
    ~GUI_RoutingOSCItem() override;
    void paintOverChildren(juce::Graphics&) override;

    void build();
    void tick() { preview.updateDisplay(); }
    bool fillDestinationMenu(juce::PopupMenu&) override;
    // Reset, copy and paste of the slot.
    juce::PopupMenu buildMenu();
    void showMenu() { showTileMenu(buildMenu()); }
    // The slot back to a plain saw with the default settings; its name record and FM block stay.
    void resetOscillator();
    void visibilityChanged() override;
    void mouseUp(const juce::MouseEvent&) override;

    GUI_OSCViewer preview;
    GUI_MuteSolo solo{1}, mute{0};
    GUI_Card card;
    Tarq::GUI_Dial vol{"vol", "routing"}, pan{"pan", "routing"};
    GUI_AccentBar accent;

  protected:
    void dropStateChanged() override { repaint(); }
    bool isWavetableDrop(const juce::StringArray&, int, int) override;

  private:
    juce::String typeIcon;
};
