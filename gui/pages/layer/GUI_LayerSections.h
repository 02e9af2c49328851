#pragma once

#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/pages/layer/GUI_ADSRVisualizer.h"
#include "gui/pages/layer/GUI_LayerItem.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <array>
#include <memory>

struct LAY_PRESET;

// Cards, dials and menus of a section are made by name; the group places and binds them.
struct SectionParts
{
    GUI_Card& card(const juce::String& colourName);
    Tarq::GUI_Dial& dial();
    std::vector<std::unique_ptr<GUI_Card>> cards;
    std::vector<std::unique_ptr<Tarq::GUI_Dial>> dials;
};

// Gain, probability, trigger and oscillator modes, mute and solo, and the layer's portamento.
class GUI_LayerItem::GUI_Ctrl : public GUI_ComponentGroup
{
  public:
    GUI_Ctrl(int layer, OrvelEditor& editor);
    ~GUI_Ctrl() override;
    void updateValues() override;

    GUI_MuteSolo mute{1}, solo{0};
    juce::ToggleButton portamento{"Portamento"};
    Tarq::GUI_DropdownMenu trigMode{"Trig mode"}, oscMode{"Osc mode"}, portaMode{"Porta"}, portaSpeed{"Speed"};
    Tarq::GUI_Dial gain, probability;

    // Straight, triplet and dotted note values of glide times, one menu column each.
    static const char* speedMenuText();

  private:
    void clickSolo(const juce::ModifierKeys& mods);
    void refreshSoloAndPortamento();
    SectionParts parts;
    int layer;
};

// The layer's two filters, one tab page each, with their envelopes.
class GUI_LayerItem::GUI_Filter : public GUI_ComponentGroup
{
  public:
    GUI_Filter(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_Filter() override;
    void updateValues() override;
    void updateTabVisibility() override;
    void timerTick();

    struct FilterPage
    {
        explicit FilterPage(Tarq::LayerPageHost& host) : envelope(host, Tarq::GUI_ADSRVisualizer::filter) {}
        Tarq::GUI_DropdownMenu type{"Type"};
        Tarq::GUI_ADSRVisualizer envelope;
        Tarq::GUI_Dial cutoff, resonance, drive;
        SectionParts parts;
    };
    juce::TextButton& getTabButton(int i) { return *tabButtons[size_t(i)]; }
    FilterPage& getPage(int i) { return *pages[size_t(i)]; }
    juce::ToggleButton parallel{"parallel"};

    // The 39 filter types in the order of their type byte.
    static const char* typeMenuText();

  private:
    std::array<std::unique_ptr<juce::TextButton>, 2> tabButtons;
    std::array<std::unique_ptr<GUI_PowerButton>, 2> powerButtons;
    std::array<std::unique_ptr<FilterPage>, 2> pages;
    juce::Component tabBar;
    bool limited = false;
    Tarq::LayerPageHost& host;
};

// Drive, volume, pan, spread and the amplitude envelope of the layer.
class GUI_LayerItem::GUI_Amp : public GUI_ComponentGroup
{
  public:
    GUI_Amp(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_Amp() override;
    void timerTick();

    Tarq::GUI_ADSRVisualizer envelope;
    // Drv, Vol, Vltrk, Pan, Ktrk, Sprd, Rnd, Spike, Dclk, Atk, Hld, Dcy, Stn, Rls.
    std::array<Tarq::GUI_Dial, 14> dials;
    Tarq::GUI_Dial& dial(const juce::String& name);

  private:
    SectionParts parts;
    Tarq::LayerPageHost& host;
};

// Envelope time dials show and take times ("250 ms", "1.5 s").
void useEnvelopeTimeText(Tarq::GUI_Dial& dial);
