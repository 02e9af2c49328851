#pragma once

#include "gui/pages/layer/GUI_EnvDisplay.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_NavButton_BigText.h"
#include "gui/widgets/GUI_PageSwitcher.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <array>
#include <memory>

class OS;
struct OS_PRESET;
namespace Tarq
{
class TolvenDirectMemory;
}

// One row per enabled layer of the edited sound, in layer order: power, mute, solo, name, volume and pan
// bound to the layer's fields, and a stereo level strip fed by the layer's output peaks.
class GUI_LayerOverview : public juce::Component
{
public:
    GUI_LayerOverview(OS& engine, Tarq::TolvenDirectMemory& registry);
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

        GUI_LayerOverview& owner;
        const int layer;
        GUI_PowerButton power{"power", true, false};
        GUI_MuteSolo mute{1}, solo{0};
        juce::Label name;
        Tarq::GUI_Dial vol{"vol", "layerOverview"}, pan{"pan", "layerOverview"};
        // Peak levels 0..1 as the meter shows them, decaying between new peaks.
        std::array<float, 2> meter{};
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

    OS& engine;
    Tarq::TolvenDirectMemory& registry;
    std::array<std::unique_ptr<Layer>, 16> rows;
};

// The main effect chain of the edited sound, in chain order: each slot with its power switch and name.
class GUI_MainFXOverview : public juce::Component
{
public:
    GUI_MainFXOverview(OS& engine, Tarq::TolvenDirectMemory& registry);
    ~GUI_MainFXOverview() override;

    // Rebuilds the rows from the chain's order list.
    void refresh();
    void resized() override;
    void paint(juce::Graphics&) override;

    // The slot names of the rows, in chain order ("Reverb", "Insert 1: Tube", ...).
    juce::StringArray getRowTitles() const;
    juce::Button* getPowerButton(int row) const;

    // The display name of one chain entry of the main chain.
    static juce::String titleOf(const OS_PRESET& preset, const juce::String& entry);

private:
    struct Row
    {
        std::unique_ptr<GUI_PowerButton> power;
        std::unique_ptr<juce::Label> title;
    };

    OS& engine;
    Tarq::TolvenDirectMemory& registry;
    std::vector<Row> rows;
};

// The "Modifiers" page: the preset-wide filter and amp modifiers, each with power, lock and eight dials, and
// below them the main effects, either the whole main chain or only its filter, delay and reverb with their
// locks. The small "overview" button switches the two views; the choice is the user's preference.
class GUI_ModOverview : public juce::Component
{
public:
    GUI_ModOverview(OS& engine, Tarq::TolvenDirectMemory& registry);
    ~GUI_ModOverview() override;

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

    // One compact row of a main effect: power, name and the lock that keeps it through preset loads.
    struct EffectRow
    {
        std::unique_ptr<GUI_PowerButton> power;
        std::unique_ptr<juce::Label> title;
        std::unique_ptr<Tarq::GUI_LockButton> lock;
        std::uint8_t* lockFlags = nullptr;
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
    GUI_MainFXOverview& getChainView() { return chain; }
    juce::Component& getCompactView() { return compact; }
    juce::Button& getViewButton() { return overview; }
    EffectRow& getEffectRow(int n) { return effects[size_t(n)]; }

private:
    void updateEffectLocks();
    void rebuildEffects();

    OS& engine;
    Tarq::TolvenDirectMemory& registry;
    Modifier filter{*this, "filter"}, amp{*this, "amp"};
    GUI_MainFXOverview chain;
    juce::Component compact;
    std::array<EffectRow, 3> effects;
    Tarq::GUI_LockButton overview{"inline:settings", "inline:settings"};
};

// The overview beside the librarian: a "Layers" tab with the layer rows and a "Modifiers" tab with the
// modifiers and main effects. The chosen tab is kept with the instance.
class GUI_Overview : public juce::Component
{
public:
    GUI_Overview(OS& engine, Tarq::TolvenDirectMemory& registry);
    ~GUI_Overview() override;

    void refresh();
    // The front panel's tick, with the engine's state mutex held.
    void updateIndicators();
    void resized() override;

    GUI_LayerOverview& getLayerOverview() { return layerOverview; }
    GUI_MainFXOverview& getMainFXOverview() { return modOverview.getChainView(); }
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
