#pragma once

#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/pages/layer/GUI_ADSRVisualizer.h"
#include "gui/pages/layer/GUI_EnvelopeFrame.h"
#include "gui/pages/layer/GUI_LFODisplay.h"
#include "gui/pages/layer/GUI_LayerFilterVisualizer.h"
#include "gui/pages/layer/GUI_LayerItem.h"
#include "gui/pages/arp/GUI_StepsPatternEditorGroup.h"
#include "gui/pages/layer/GUI_ZonePicker.h"
#include "gui/pages/mod/GUI_mod_MatrixEntry.h"
#include "gui/pages/layer/GUI_ModEnvelopeView.h"
#include "gui/pages/layer/GUI_TabSelector.h"
#include "gui/pages/layer/LayerPresetPopup.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_ComponentArranger.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/ViewportEx.h"
#include "gui/widgets/GUI_TabFrame.h"
#include "gui/widgets/GUI_Toggle.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_BipolarButton.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Grip.h"
#include "gui/widgets/GUI_ModSourceDragger.h"
#include "gui/widgets/GUI_MuteSolo.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

struct LAY_PRESET;
namespace Tarq
{
class CModSource_LFO;
}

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
    std::unique_ptr<GUI_ZonePicker> zone;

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
        FilterPage(Tarq::LayerPageHost& h, const FILTER_PRESET& record)
            : envelope(h, Tarq::GUI_ADSRVisualizer::filter), response(record)
        {
        }
        Tarq::GUI_DropdownMenu type{"Type"};
        Tarq::GUI_ADSRVisualizer envelope;
        GUI_LayerFilterVisualizer response;
        Tarq::GUI_Dial cutoff, resonance, drive;
        SectionParts parts;
    };
    juce::TextButton& getTabButton(int i) { return *tabButtons[size_t(i)]; }
    FilterPage& getPage(int i) { return *pages[size_t(i)]; }
    juce::ToggleButton parallel{"parallel"};
    Tarq::GUI_Dial mix;

    // The 39 filter types in the order of their type byte.
    static const char* typeMenuText();

  private:
    std::array<std::unique_ptr<juce::TextButton>, 2> tabButtons;
    std::array<std::unique_ptr<GUI_PowerButton>, 2> powerButtons;
    std::array<std::unique_ptr<FilterPage>, 2> pages;
    juce::Component tabBar;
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

// The layer's four multi-stage modulation envelopes, one tab page each: the point editor in its zoomable frame,
// sync, trigger, loop and release switches, speed and depth, grids, the Modify menu, the pencil and presets.
class GUI_LayerItem::GUI_ModEnvelope : public GUI_ComponentGroup
{
  public:
    GUI_ModEnvelope(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_ModEnvelope() override;

    void skinChanged() override;
    void updateValues() override;
    void updateTabVisibility() override;
    void paint(juce::Graphics&) override {}

    // Pushes each page's pencil switch and shape to its editor and menu.
    void updateDrawState();
    // Each editor's play head follows the newest voice of the layer; hidden when none sounds.
    void updatePlayPositions();
    // The "Env Presets" popup for one envelope, next to its button; a second click closes it.
    void showFXPresetsMenu(juce::Button& anchor, int envelope);
    // The Modify menu of one page: Half, Double, Quantize, Invert X, Invert Y.
    juce::PopupMenu createModifyMenu(int envelope);

    struct EnvelopePage
    {
        EnvelopePage(MULTISTAGE_ENV_PRESET& record, Tarq::LayerPageHost& h) : editor(record, h) {}
        Tarq::PathButton preset{"inline:ombrel_solid_dice-d6", 1, 0.15f};
        Tarq::PathButton draw{"inline:pencil", 1, 0.15f};
        Tarq::GUI_DropdownMenu drawMode{""};
        GUI_Card card{0x200000e, 3.0f, 1.0f};
        Tarq::GUI_ModEnvelopeView editor;
        GUI_EnvelopeFrame frame{editor};
        Tarq::GUI_FX_Toggle modify{""};
        GUI_Toggle looped{"", 11}, release{"", 11}, sync{"", 11}, trigger{"", 11}, legacy{"", 11};
        Tarq::GUI_Dial speed, depth;
        Tarq::GUI_NumberSlider xGrid{""}, yGrid{""};
        // Carries the envelope as a layer modulation source; it sits in the envelope's tab.
        GUI_ModSourceDragger mod;
    };
    EnvelopePage& getPage(int e) { return *pages[size_t(e)]; }
    GUI_TabSelector& getTabs() { return tabSelector; }
    LayerPresetPopup& getPresetPopup() { return presets; }

  private:
    MULTISTAGE_ENV_PRESET& record(int e);
    void modified(int e);

    GUI_TabFrame tabFrame{"tabs"};
    GUI_TabSelector tabSelector{{"ENV1", "ENV2", "ENV3", "ENV4"}};
    std::array<std::unique_ptr<EnvelopePage>, 4> pages;
    LayerPresetPopup presets;
    Tarq::LayerPageHost& host;
    int layer;
};

// The layer's two LFOs and two step LFOs on four tabs. An LFO page: its wave display, shape, trigger, sync and
// five dials, with its amounts and speed and depth envelopes behind the settings tab. A step page: the step
// editor, speed, depth, contour, step count, trigger and the step presets.
class GUI_LayerItem::GUI_StepLFO : public GUI_ComponentGroup
{
  public:
    GUI_StepLFO(int layer, OrvelEditor& editor, Tarq::LayerPageHost& host);
    ~GUI_StepLFO() override;

    void skinChanged() override;
    void updateValues() override;
    void updateTabVisibility() override;
    void paint(juce::Graphics&) override {}

    // The settings view of an LFO page in place of its main controls.
    void showLFOSettings(int lfo, bool show);
    // The "Step Presets" popup for one step LFO, next to its button; a second click closes it.
    void showFXPresetsMenu(juce::Button& anchor, int step);
    // Play heads and the displays' dots follow the newest voice of the layer.
    void refreshDisplays();
    float getLFOPhase(int lfo);
    float getLFOValue(int lfo);
    float getLFODepthModulation(int lfo);

    // The tab that opens the settings view: rounded on its left, flaring into the card on its right.
    class GUI_LFOSettings : public juce::Button
    {
      public:
        GUI_LFOSettings() : juce::Button("settings") { setClickingTogglesState(true); }
        void paintButton(juce::Graphics&, bool, bool) override;
    };

    struct LFOPage
    {
        LFOPage(Tarq::TolvenDirectMemory& registry, LFO_PRESET& record) : display("", registry, record) {}
        GUI_Card card{0x200000e, 3.0f, 1.0f};
        Tarq::GUI_DropdownMenu shape{""};
        GUI_RadioSelector trigger{{"No Trig", "Note On", "Arp"}, 1};
        GUI_Toggle sync{"", 11};
        // Speed, Gran, Smth, Off, Depth, Vol, DDly, DAtt, DLvl, SDly, SAtt, SLvl, Pan.
        std::array<Tarq::GUI_Dial, 13> dials;
        GUI_LFODisplay display;
        GUI_LFOSettings settings;
        GUI_ModSourceDragger mod;
        std::array<std::unique_ptr<GUI_Card>, 6> backing;
        Tarq::GUI_Dial& dial(const juce::String& name);
    };
    struct StepLFOPage
    {
        StepLFOPage(Tarq::TolvenDirectMemory& registry, STEPSEQUENCER_PRESET& record) : editor(registry, record) {}
        Tarq::GUI_StepsPatternEditorGroup editor;
        Tarq::PathButton preset{"inline:ombrel_solid_dice-d6", 1, 0.15f};
        GUI_Card card{0x200000e, 3.0f, 1.0f};
        GUI_Toggle trigger{"", 11};
        Tarq::GUI_Dial speed, depth;
        Tarq::GUI_NumberSlider length{""};
        Tarq::GUI_Dial contour;
        GUI_ModSourceDragger mod;
    };
    LFOPage& getLFOPage(int i) { return *lfoPages[size_t(i)]; }
    StepLFOPage& getStepPage(int j) { return *stepPages[size_t(j)]; }
    GUI_TabSelector& getTabs() { return tabSelector; }
    LayerPresetPopup& getPresetPopup() { return presets; }

  private:
    // The instance and voice of LFO i that plays now: -1 voice when none does.
    std::pair<Tarq::CModSource_LFO*, int> playingLFO(int lfo);

    GUI_TabFrame tabFrame{"tabs"};
    GUI_TabSelector tabSelector{{"LFO 1", "LFO 2", "STEP 1", "STEP 2"}};
    std::array<std::unique_ptr<StepLFOPage>, 2> stepPages;
    std::array<std::unique_ptr<LFOPage>, 2> lfoPages;
    LayerPresetPopup presets;
    Tarq::LayerPageHost& host;
    int layer;
};

// The layer's 14 modulation slots, one row each: switch, source, shaper, bipolar, depth with the live amount,
// and a destination among the layer's own parameters and those of the oscillators it plays.
class GUI_LayerItem::GUI_ModMatrix : public GUI_ComponentGroup
{
  public:
    static constexpr int kRows = 14;

    GUI_ModMatrix(int layer, OrvelEditor& editor);
    ~GUI_ModMatrix() override;

    void updateValues() override;
    // The live amount of each slot's destination onto its depth bar.
    void timerTick();
    void resized() override;

    GUI_mod_MatrixEntry& row(int i) { return *rows[size_t(i)]; }
    // The destination menu of the moment, in the drop-down's token form.
    juce::String destinationMenu() const;
    // Makes a column of slot rows that the user reorders by dragging a row by its background, frame or grip
// (never from one of its menus or buttons). The slots move once, when the row is dropped: one edit, one undo step.
template <typename Rows>
void makeSlotList(Tarq::GUI_ComponentArranger& arranger, const juce::String& name, const Rows& items,
                  std::function<void(int, int)> moved)
{
    arranger.setName(name);
    arranger.setGridLayout(true);
    arranger.setSpacing(5);
    arranger.canStartDrag = [&items](const juce::MouseEvent& e) {
        for (auto& r : items)
            if (e.originalComponent == r.get() || e.originalComponent == &r->wrapper) return true;
        return false;
    };
    arranger.onDragEnded = std::move(moved);
}

// Moves slot `from` to position `to`; the slots between shift towards `from`.
    void moveSlot(int from, int to);
    Tarq::GUI_ComponentArranger& getList() { return list; }
    Tarq::ViewportEx& getViewport() { return viewport; }

  private:
    void updateDestinations();
    void slotChanged(int i);

    GUI_Card card{0x200000e, 3.0f, 1.0f};
    juce::Label title{"title", "Layer Matrix"};
    Tarq::ViewportEx viewport{"viewport"};
    Tarq::GUI_ComponentArranger list;
    std::array<std::unique_ptr<GUI_mod_MatrixEntry>, kRows> rows;
    // While a move reports every field, the engine is rebuilt once at its end.
    bool moving = false;
    Tarq::GUI_DropdownMenu::TextMap toDisplay, fromDisplay;
    int layer;
};

// One slot of the function matrix: switch, source a and b with their bipolar switches, the function, and the
// grip by which the row is dragged.
class GUI_FuncMatrixEntry : public juce::Component
{
  public:
    GUI_FuncMatrixEntry();
    void resized() override;
    std::array<juce::Component*, 6> boundControls() { return {&enabled, &src1, &bipolar1, &src2, &bipolar2, &func}; }

    GUI_PowerButton enabled{"enabled", false, false};
    juce::Component wrapper;
    Tarq::GUI_DropdownMenu src1{"src1"}, src2{"src2"}, func{"func"};
    GUI_BipolarButton bipolar1{"bipolar1"}, bipolar2{"bipolar2"};
    GUI_Grip grip;
};

// The layer's five function slots: each combines two of the layer's modulation sources into a further source
// ("func1".."func5"). Rows are reordered by dragging them by their background or grip.
class GUI_LayerItem::GUI_FuncMatrix : public GUI_ComponentGroup
{
  public:
    static constexpr int kRows = 5;

    GUI_FuncMatrix(int layer, OrvelEditor& editor);
    ~GUI_FuncMatrix() override;

    void skinChanged() override;
    void updateValues() override;
    void resized() override;

    // True when any slot names a source other than "---".
    bool isInUse() const;
    static bool isInUse(const LAY_PRESET& layer);
    // Makes a column of slot rows that the user reorders by dragging a row by its background, frame or grip
// (never from one of its menus or buttons). The slots move once, when the row is dropped: one edit, one undo step.
template <typename Rows>
void makeSlotList(Tarq::GUI_ComponentArranger& arranger, const juce::String& name, const Rows& items,
                  std::function<void(int, int)> moved)
{
    arranger.setName(name);
    arranger.setGridLayout(true);
    arranger.setSpacing(5);
    arranger.canStartDrag = [&items](const juce::MouseEvent& e) {
        for (auto& r : items)
            if (e.originalComponent == r.get() || e.originalComponent == &r->wrapper) return true;
        return false;
    };
    arranger.onDragEnded = std::move(moved);
}

// Moves slot `from` to position `to`; the slots between shift towards `from`.
    void moveSlot(int from, int to);

    GUI_FuncMatrixEntry& row(int i) { return *rows[size_t(i)]; }
    Tarq::GUI_ComponentArranger& getList() { return list; }

    // The menus' token texts: the layer's 17 sources, and the 18 functions in the order of their value.
    static const char* sourceMenuText();
    static const char* functionMenuText();

    Tarq::PathButton expand;
    GUI_InvisibleButton expandExtra{"expandExtra"};

  private:
    void slotChanged();

    GUI_Card card{0x200000e, 3.0f, 1.0f};
    juce::Label title{"title", "Function Matrix"};
    Tarq::GUI_ComponentArranger list;
    std::array<std::unique_ptr<GUI_FuncMatrixEntry>, kRows> rows;
    // While a move reports every field, the engine is rebuilt once at its end.
    bool moving = false;
    int layer;
};

// Makes a column of slot rows that the user reorders by dragging a row by its background, frame or grip
// (never from one of its menus or buttons). The slots move once, when the row is dropped: one edit, one undo step.
template <typename Rows>
void makeSlotList(Tarq::GUI_ComponentArranger& list, const juce::String& name, const Rows& rows,
                  std::function<void(int, int)> moved)
{
    list.setName(name);
    list.setGridLayout(true);
    list.setSpacing(5);
    list.canStartDrag = [&rows](const juce::MouseEvent& e) {
        for (auto& r : rows)
            if (e.originalComponent == r.get() || e.originalComponent == &r->wrapper) return true;
        return false;
    };
    list.onDragEnded = std::move(moved);
}

// Moves slot `from` to position `to`; the slots between shift by one towards `from`. Whole records move.
template <typename Slot>
void moveSlotRecord(Slot* slots, int count, int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    if (from < to) std::rotate(slots + from, slots + from + 1, slots + to + 1);
    else std::rotate(slots + to, slots + from, slots + from + 1);
}

// Envelope time dials show and take times ("250 ms", "1.5 s").
void useEnvelopeTimeText(Tarq::GUI_Dial& dial);
