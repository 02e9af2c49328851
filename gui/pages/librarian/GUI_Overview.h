#pragma once

#include "gui/pages/layer/EditorLayerHost.h"
#include "gui/pages/layer/GUI_ArpOverview.h"
#include "gui/pages/layer/GUI_EnvDisplay.h"
#include "gui/pages/routing/GUI_Group_FXInspector.h"
#include "gui/pages/routing/GUI_RoutingInspector.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/controls/GUI_IndicatorBar.h"
#include "gui/widgets/GUI_LayerNameSelector.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_NavButton_BigText.h"
#include "gui/widgets/GUI_PageSwitcher.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <array>
#include <memory>

class OS;
class OrvelEditor;
namespace Tarq
{
class TolvenDirectMemory;
}

// One row per enabled layer of the edited sound, in layer order: power, mute, solo, name, volume and pan
// bound to the layer's fields, and a stereo level strip fed by the layer's output peaks.
class GUI_LayerOverview : public juce::Component
{
public:
    explicit GUI_LayerOverview(OrvelEditor& editor);
    ~GUI_LayerOverview() override;

    class Layer : public juce::Component
    {
    public:
        Layer(GUI_LayerOverview& owner, int layer);
        ~Layer() override;
        void paint(juce::Graphics&) override;
        void resized() override;
        // Mute and solo as a click gives them: shift mutes this layer alone, a plain solo click solos it alone.
        void clickMute(juce::ModifierKeys);
        void clickSolo(juce::ModifierKeys);
        void updateStates();
        // The thumbnail shows the pattern that drives the layer: the preset's when its arpeggiator is on.
        void updateArpRecords();
        // Over the thumbnail its edit button shows, and its switch while the layer's own arpeggiator counts.
        void updateHover(juce::Point<int> inRow);
        // Opens the arpeggiator page on what the thumbnail shows.
        void editArpeggiator();
        void mouseMove(const juce::MouseEvent&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;

        GUI_LayerOverview& owner;
        const int layer;
        GUI_PowerButton power{"power", true, false};
        GUI_MuteSolo mute{1}, solo{0};
        // The layer type's icon and the layer's title; a click opens the menu of layer types.
        GUI_LayerNameSelector name;
        Tarq::GUI_Dial vol{"vol", "layerOverview"}, pan{"pan", "layerOverview"};
        Tarq::GUI_ArpOverview arp;
        Tarq::PathButton arpToggle{"arpToggle", "inline:ombrel_power", 1, 0.2f};
        Tarq::PathButton arpEdit{"arpEdit", "inline:pencil", 1, 0.2f};
        // Left and right output level, each peak shown once, falling between peaks.
        Tarq::GUI_LevelMeter meterL, meterR;
        // The strip behind the meters.
        juce::Rectangle<int> meters;
        // The layer's activity 0..1, which brightens its colour strip.
        float level = 0.0f;
    };

    // Shows the rows of the enabled layers, stacked from the top in layer order.
    void refresh();
    // Consumes each layer's new peaks once (the audio thread writes them, -1 marks them read).
    void updateMeters();
    void resized() override { refresh(); }

    Layer& getRow(int layer) { return *rows[size_t(layer)]; }

private:
    friend class Layer;
    void edited(void* field);

    OrvelEditor& editor;
    OS& engine;
    Tarq::TolvenDirectMemory& registry;
    std::array<std::unique_ptr<Layer>, 16> rows;
};

// The "Modifiers" page: the preset-wide filter and amp modifiers, each with power, lock and eight dials, and
// below them the main effects, either the whole main chain in an inspector frame or only its filter, delay and
// reverb editors with their locks. The small "overview" button switches the two views; the choice is the user's
// preference.
class GUI_ModOverview : public juce::Component
{
public:
    explicit GUI_ModOverview(OrvelEditor& editor);
    ~GUI_ModOverview() override;

    // The envelope displays' playing voices: each layer's newest voice, from what the engine published at its
    // last control tick (no lock, the audio thread never waits).
    class NewestVoices : public EditorLayerHost
    {
    public:
        explicit NewestVoices(OrvelEditor& owner) : EditorLayerHost(owner) {}
        std::vector<VoiceStage> getVoiceStages(int layer, int filter) override;
    };

    // A switch, a title, a lock and eight dials bound to one modifier record; the dials dim while it is off.
    class Modifier : public juce::Component
    {
    public:
        // name "filter" or "amp".
        Modifier(GUI_ModOverview& owner, const juce::String& name);
        ~Modifier() override;
        void resized() override;
        void paint(juce::Graphics&) override;
        void updateStates();
        // The tick: the envelopes of every layer that the modifier shapes, from the layers' envelope modules.
        void update();

        GUI_ModOverview& owner;
        const bool isFilter;
        GUI_PowerButton power{"power", false, false};
        juce::Label label;
        Tarq::GUI_LockButton lock{"inline:lock", "inline:lock"};
        Tarq::GUI_EnvDisplay env;
        juce::Component dials;
        std::array<Tarq::GUI_Dial, 8> dial;
        std::uint8_t* enable = nullptr;
        std::uint8_t* lockFlags = nullptr;
    };

    // The editors of the main filter, delay and reverb stacked one under the other, each with the lock that
    // keeps it through preset loads; an editor that grows or shrinks pushes the ones below.
    class FXOverview : public juce::Component, private juce::ComponentListener
    {
    public:
        explicit FXOverview(GUI_ModOverview& owner);
        ~FXOverview() override;
        void resized() override;
        void paint(juce::Graphics&) override;
        // The editors take the loaded sound over; the tick's refresh of their pictures.
        void refresh();
        void updatePanels();
        // The height the stacked editors take.
        int getContentHeight() const;

        struct Effect
        {
            // Its header holds power, name, presets and the lock; its editor is open below.
            std::unique_ptr<GUI_Group_FXInspector> entry;
        };
        // In screen order: filter, delay, reverb.
        Effect& getEffect(int n) { return effects[size_t(n)]; }

    private:
        void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

        GUI_ModOverview& owner;
        std::array<Effect, 3> effects;
        // The filled area under the editors.
        juce::Rectangle<int> footer;
    };

    void refresh();
    // The front panel's tick, with the engine's state mutex held.
    void updateIndicators();
    void resized() override;
    // Flips between the whole chain and the compact view and keeps the choice.
    void switchView();
    bool isShowingCompactView() const;

    Modifier& getFilter() { return filter; }
    Modifier& getAmp() { return amp; }
    GUI_RoutingInspectorFrame& getChainView() { return frame; }
    FXOverview& getCompactView() { return fxOverview; }
    // The three editors scroll in it where the page is too short for them.
    juce::Viewport& getCompactViewport() { return fxViewport; }
    juce::Button& getViewButton() { return overview; }
    NewestVoices& getVoices() { return voices; }

private:
    OrvelEditor& editor;
    OS& engine;
    Tarq::TolvenDirectMemory& registry;
    NewestVoices voices{editor};
    Modifier filter{*this, "filter"}, amp{*this, "amp"};
    GUI_RoutingInspectorFrame frame;
    FXOverview fxOverview{*this};
    Tarq::ViewportEx fxViewport{"fxViewport"};
    Tarq::GUI_LockButton overview{"inline:settings", "inline:settings"};
};

// The overview beside the librarian: a "Layers" tab with the layer rows and a "Modifiers" tab with the
// modifiers and main effects. The chosen tab is kept with the instance.
class GUI_Overview : public juce::Component
{
public:
    explicit GUI_Overview(OrvelEditor& editor);
    ~GUI_Overview() override;

    void refresh();
    // The front panel's tick, with the engine's state mutex held.
    void updateIndicators();
    void resized() override;

    GUI_LayerOverview& getLayerOverview() { return layerOverview; }
    GUI_ModOverview& getModOverview() { return modOverview; }
    juce::Button& getLayersTab() { return layersTab; }
    juce::Button& getModifiersTab() { return modifiersTab; }
    bool isShowingLayers() const { return layerOverview.isVisible(); }

private:
    OS& engine;
    juce::Component navigation;
    GUI_NavButton_BigText layersTab{"Layers"}, modifiersTab{"Modifiers"};
    GUI_LayerOverview layerOverview;
    GUI_ModOverview modOverview;
    GUI_PageSwitcher pageSwitcher;
};
