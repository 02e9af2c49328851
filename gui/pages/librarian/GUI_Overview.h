#pragma once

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

// The overview beside the librarian: a "Layers" tab with the layer rows and a "Modifiers" tab with the main
// effects. The chosen tab is kept with the instance.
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
    GUI_MainFXOverview& getMainFXOverview() { return fxOverview; }
    juce::Button& getLayersTab() { return layersTab; }
    juce::Button& getModifiersTab() { return modifiersTab; }
    bool isShowingLayers() const { return layerOverview.isVisible(); }

private:
    OS& engine;
    juce::Component navigation;
    GUI_NavButton_BigText layersTab{"Layers"}, modifiersTab{"Modifiers"};
    GUI_LayerOverview layerOverview;
    GUI_MainFXOverview fxOverview;
    GUI_PageSwitcher pageSwitcher;
};
