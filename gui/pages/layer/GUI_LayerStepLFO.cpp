/*
 * Builds and feeds the modulation tabs of one layer: two LFO pages in columns 0 and 1 and two step
 * pages in columns 2 and 3, wired to records of the current preset. The constructor ties the
 * controls to record fields and registers callbacks that keep references into those records, so
 * the destructor has to take them out again. Announced field changes come back as new texts,
 * enablement or editor updates, while refreshDisplays fetches phases, values and step positions
 * from the engine for the layer's newest voice. An LFO page has two faces in one column, which
 * showLFOSettings swaps.
 */
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/pages/layer/LayerPageHost.h"
#include "gui/pages/layer/LayerPresetFiles.h"
#include "gui/pages/layer/LayerSpeedTexts.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "tables/ParameterLayout.h"

namespace
{
constexpr std::uint32_t s8 = Tarq::TolvenDirectMemory::typeInt8;
constexpr std::uint32_t f32 = Tarq::TolvenDirectMemory::typeFloat;
constexpr int textColour = 0x2000004;

// Names of an LFO page's dials, in the order of LFOPage::dials.
constexpr const char* lfoDialNames[13] = {"Spd", "Gran", "Smth", "Off", "Depth", "Vol", "DDly",
                                          "DAtt", "DLvl", "SDly", "SAtt", "SLvl", "Pan"};
} // namespace

// The position of the name in lfoDialNames is the index into dials. An unknown name asserts in a
// debug build and otherwise yields the first dial, Spd.
Tarq::GUI_Dial& GUI_LayerItem::GUI_StepLFO::LFOPage::dial(const juce::String& name)
{
    for (size_t i = 0; i < dials.size(); ++i)
        if (name == lfoDialNames[i]) return dials[i];
    jassertfalse;
    return dials[0];
}

void GUI_LayerItem::GUI_StepLFO::GUI_LFOSettings::paintButton(juce::Graphics& g, bool, bool)
{
    const float r = float(getWidth()), b = float(getHeight());
    // The right edge overshoots the body at both ends, so the rounded corners flare outward there.
    // With a height of 30 the body spans y 3 to 27 while the right edge is drawn from -3 to 33.
    juce::Path tab;
    tab.startNewSubPath(0.0f, 3.0f);
    tab.lineTo(r, 3.0f);
    tab.lineTo(r, -3.0f);
    tab.lineTo(r, b + 3.0f);
    tab.lineTo(r, b - 3.0f);
    tab.lineTo(0.0f, b - 3.0f);
    tab.closeSubPath();
    g.setColour(findColour(0x200000d, true));
    g.fillPath(tab.createPathWithRoundedCorners(3.0f));
    const auto square = juce::Rectangle<float>(11.75f, 11.75f).withCentre(getLocalBounds().toFloat().getCentre());
    g.setColour(findColour(textColour, true));
    g.fillPath(Tarq::getIconImage("inline:settings", juce::RectanglePlacement::centred, square, 0.0f));
}

GUI_LayerItem::GUI_StepLFO::GUI_StepLFO(int L, OrvelEditor& ed, Tarq::LayerPageHost& h)
    : GUI_ComponentGroup(ed, 0, "LFO 1", false, L), presets(ed, ".step", "Step Presets"), host(h), layer(L)
{
    // Callbacks set up below keep references to records inside this layer, so they hold only while
    // the preset object stays at its address.
    auto& lay = editor.engine->currentPreset->layers[layer];
    tabFrame.colourId = 0x200000d;
    tabSelector.onChange = [this](int tab) {
        if (tab >= 0) selectTab(tab);
    };
    // The pages have to exist before addControls is called for them, because the bindings take the
    // addresses of their members.
    for (int j = 0; j < 2; ++j)
        stepPages[size_t(j)] = std::make_unique<StepLFOPage>(editor.directMemory, lay.stepLfos[j]);
    for (int i = 0; i < 2; ++i)
        lfoPages[size_t(i)] = std::make_unique<LFOPage>(editor.directMemory, lay.lfos[i]);
    addControls({{&tabFrame, "*tabs", 0, 1, 0, nullptr, 0, 0, -1, nullptr},
                 {&tabSelector, "*buttons", 0, 1, 0, nullptr, 0, 0, -1, nullptr}});
    for (int t = 0; t < tabSelector.getNumTabs(); ++t)
        tabFrame.addTab(tabSelector.getButton(t));

    // Base of this layer's parameter indices. The two LFOs interleave speed and depth: LFO 0 has M
    // + 4786 and M + 4787, LFO 1 has M + 4788 and M + 4789. The step pages follow the same idea
    // with three indices apiece, from M + 4798 and M + 4801.
    const int M = layer * Tarq::ParameterLayout::kLayerStride;
    for (int i = 0; i < 2; ++i)
    {
        auto& R = lay.lfos[i];
        auto& p = *lfoPages[size_t(i)];
        p.display.onChange = [this] { editor.engine->rebuildLayerModulation(layer); };
        // The numbers are given explicitly because they do not follow the list position: User is
        // the eighth entry, at position 7, but carries 8.
        p.shape.addItemList({{"Sine", 0}, {"Tri", 1}, {"Saw", 2}, {"Ramp", 3}, {"Sqr", 4}, {"One", 5}, {"Chaos", 6}, {"User", 8}});
        p.shape.setDrawArrow(false);
        for (auto& card : p.backing)
            card = std::make_unique<GUI_Card>(Tarq::findSkinColourId("textbox"), 3.0f, 1.0f);
        p.backing[0]->setRoundedCorners(9);
        p.backing[1]->setRoundedCorners(6);
        std::vector<ControlBinding> rows{{&p.card, "*card", 0, 0, 0, nullptr, 0, 0, i, nullptr},
                                         {&p.display, "*disp", 0, 0, 0, nullptr, 0, 0, i, nullptr}};
        for (size_t k = 0; k < p.backing.size(); ++k)
            rows.push_back({p.backing[k].get(), "*bk" + juce::String(int(k) + 1), 0, 0, 0, nullptr, 0, 0, i, nullptr});
        struct Row
        {
            const char* name;
            Tarq::i8* field;
            int minimum, maximum, defaultValue, mod;
        };
        // The order must match lfoDialNames, since row k is bound to dials[k] while dial()
        // searches by name. Moving a row in just one of the tables would make dial("Off") return a
        // control bound to another field.
        const Row dials[13] = {{"Spd", &R.speed, 0, 127, 0, M + 4786 + 2 * i},
                               {"Gran", &R.granularity, 0, 127, 0, 0},
                               {"Smth", &R.smoothing, 0, 127, 127, 0},
                               {"Off", &R.offset, 0, 127, 0, 0},
                               {"Depth", &R.depth, 0, 127, 127, M + 4787 + 2 * i},
                               {"Vol", &R.volume, 0, 127, 0, 0},
                               {"DDly", &R.depthDelay, 0, 127, 0, 0},
                               {"DAtt", &R.depthAttack, 0, 127, 0, 0},
                               {"DLvl", &R.depthAmount, -127, 127, 0, 0},
                               {"SDly", &R.speedDelay, 0, 127, 0, 0},
                               {"SAtt", &R.speedAttack, 0, 127, 0, 0},
                               {"SLvl", &R.speedAmount, -127, 127, 0, 0},
                               {"Pan", &R.pan, 0, 127, 0, 0}};
        rows.push_back({&p.shape, "Shape", 0, 127, 0, &R.shape, s8, 0, i, nullptr});
        rows.push_back({&p.sync, "Sync", 0, 127, 0, &R.sync, s8, 0, i, nullptr});
        rows.push_back({&p.trigger, "Trigger", 0, 127, 0, &R.trigger, s8, 0, i, nullptr});
        for (size_t k = 0; k < 13; ++k)
        {
            const auto& d = dials[k];
            rows.push_back({&p.dials[k], d.name, d.minimum, d.maximum, d.defaultValue, d.field, s8, d.mod, i, nullptr});
        }
        rows.push_back({&p.settings, "*settings", 0, 127, 0, nullptr, 0, 0, i, nullptr});
        rows.push_back({&p.mod, "Mod", 0, 0, 0, nullptr, 0, 0, -1, &tabSelector.getButton(i)});
        addControls(rows);
        p.mod.setSource(1, "LFO" + juce::String(i + 1), layer);
        addSeparatorLines(1, i);
        p.sync.setClickingTogglesState(true);
        auto* off = &p.dial("Off");
        auto* display = &p.display;
        // The offset dial is usable only with trigger 1 or 2. The callback is registered under
        // this object as owner, which lets the destructor remove it before the captured pointers
        // go stale.
        editor.directMemory.addCallback(
            [off, display, &R] {
                off->setEnabled(R.trigger == 1 || R.trigger == 2);
                display->repaint();
            },
            this, &R.trigger, s8, true);
        // Sets the starting state from the record, without relying on a later change of the
        // trigger.
        off->setEnabled(R.trigger == 1 || R.trigger == 2);
        p.dial("Spd").textFromValueFunction = [&R](double v) { return LayerSpeedTexts::lfo(v, R.sync != 0); };
        auto* speed = &p.dial("Spd");
        // The speed text depends on sync as well as on the dial's own value, so a sync change has
        // to redraw the text even though the dial has not moved.
        watch(&R.sync, s8, [speed] { speed->updateText(); });
        p.settings.onClick = [this, i] { showLFOSettings(i, lfoPages[size_t(i)]->settings.getToggleState()); };
        // Comes after the controls and separators have been added, because it sets the visibility
        // of components already in the column.
        showLFOSettings(i, false);
    }

    for (int j = 0; j < 2; ++j)
    {
        auto& R = lay.stepLfos[j];
        auto& p = *stepPages[size_t(j)];
        // Step pages come after the two LFO pages, so page 0 uses column and tab button 2, page 1
        // uses 3.
        const int column = 2 + j;
        addControls({{&p.editor, "Step", 0, 127, 0, nullptr, 0, 0, column, nullptr},
                     {&p.card, "*card", 0, 1, 0, nullptr, 0, 0, column, nullptr},
                     {&p.preset, "*preset", 0, 1, 0, nullptr, 0, 0, column, nullptr},
                     {&p.trigger, "Trigger", 0, 1, 0, &R.trigger, s8, 0, column, nullptr},
                     {&p.speed, "Speed", 0, 1, 0, &R.speed, f32, M + 4798 + 3 * j, column, nullptr},
                     {&p.depth, "Depth", 0, 127, 127, &R.depth, s8, M + 4799 + 3 * j, column, nullptr},
                     {&p.length, "Length", 2, 32, 8, &R.length, s8, 0, column, nullptr},
                     {&p.contour, "Contour", -127, 127, 127, &R.contour, s8, M + 4800 + 3 * j, column, nullptr},
                     {&p.mod, "Mod", 0, 0, 0, nullptr, 0, 0, -1, &tabSelector.getButton(column)}});
        p.mod.setSource(1, "step" + juce::String(j + 1), layer);
        // Repeats the limits and default of the Length row on the slider itself, with a step of 1.
        // A change to either place needs the same change in the other.
        p.length.setRange(2, 32, 1);
        p.length.setDoubleClickReturnValue(true, 8.0);
        p.speed.textFromValueFunction = [](double v) { return LayerSpeedTexts::steps(v); };
        p.preset.onClick = [this, j] { showFXPresetsMenu(stepPages[size_t(j)]->preset, j); };
        // Loop start and length refresh the whole group through updateValues, whereas a speed
        // change needs just the step editor to reload.
        watch(&R.loopStart, s8, [this] { updateValues(); });
        watch(&R.length, s8, [this] { updateValues(); });
        auto* stepEditor = &p.editor;
        watch(&R.speed, f32, [stepEditor] { stepEditor->presetChanged(); });
    }
    setEnableField(&lay.properties.enable);
    // Sent without notification, so choosing the first tab here does not go through the selection
    // handling during construction.
    tabSelector.getButton(0).setToggleState(true, juce::dontSendNotification);
    updateTabVisibility();
}

// The callbacks go first, since they capture this object and raw pointers to page controls. Both
// calls run while the pages are still alive, as members are destroyed after this body.
GUI_LayerItem::GUI_StepLFO::~GUI_StepLFO()
{
    editor.directMemory.removeAllCallbacks(this);
    releaseBindings();
}

void GUI_LayerItem::GUI_StepLFO::skinChanged()
{
    // The base class goes first so that the preset button's colours set here have the last word.
    GUI_ComponentGroup::skinChanged();
    for (auto& p : stepPages)
        p->preset.setColourIds(textColour, textColour, textColour);
}

// Adds what the base update does not cover by a bound field: the step editors are added with a
// null field, and the Spd text also depends on sync.
void GUI_LayerItem::GUI_StepLFO::updateValues()
{
    GUI_ComponentGroup::updateValues();
    for (auto& p : stepPages)
        p->editor.presetChanged();
    for (auto& p : lfoPages)
        p->dial("Spd").updateText();
}

void GUI_LayerItem::GUI_StepLFO::updateTabVisibility()
{
    GUI_ComponentGroup::updateTabVisibility();
    for (int t = 0; t < tabSelector.getNumTabs(); ++t)
        tabSelector.getButton(t).setToggleState(t == selectedTab, juce::dontSendNotification);
}

// The main face holds the shape, sync and trigger controls, five dials, backing cards 0 to 2 and
// the separator lines; the settings face holds the other eight dials and cards 3 to 5. A new dial
// must be named in one of the two lists, or it stays visible on both faces.
void GUI_LayerItem::GUI_StepLFO::showLFOSettings(int i, bool show)
{
    auto& p = *lfoPages[size_t(i)];
    for (auto* c : std::initializer_list<juce::Component*>{&p.shape, &p.sync, &p.trigger, p.backing[0].get(),
                                                            p.backing[1].get(), p.backing[2].get()})
        c->setVisible(!show);
    for (const auto* name : {"Spd", "Gran", "Smth", "Off", "Depth"})
        p.dial(name).setVisible(!show);
    // Separator lines have no member to reach them by, so they are found by their name prefix
    // among the column's children.
    if (auto* column = getColumn(i))
        for (auto* child : column->getChildren())
            if (child->getName().startsWith("line")) child->setVisible(!show);
    for (auto* c : std::initializer_list<juce::Component*>{p.backing[3].get(), p.backing[4].get(), p.backing[5].get()})
        c->setVisible(show);
    for (const auto* name : {"Vol", "DDly", "DAtt", "DLvl", "SDly", "SAtt", "SLvl", "Pan"})
        p.dial(name).setVisible(show);
}

// Finds the DSP object and voice whose state the display should follow. The layer's DSP keeps a
// pair per LFO: 2 * i runs per voice and 2 * i + 1 for the whole layer, so LFO 1 uses entry 2, or
// entry 3 when arpeggiated. The result is a null pointer and -1 when the component is not showing,
// no voice is found or there is no engine.
std::pair<Tarq::CModSource_LFO*, int> GUI_LayerItem::GUI_StepLFO::playingLFO(int i)
{
    auto* engine = host.getEngine();
    const int voice = isShowing() ? host.findNewestVoice(layer) : -1;
    if (engine == nullptr || voice < 0) return {nullptr, -1};
    const auto& preset = *engine->currentPreset;
    auto& dsp = engine->layers[layer];
    // An arpeggiated LFO runs once for the whole layer.
    const bool arp = preset.layers[layer].lfos[i].trigger == 2 && (preset.arp.enable != 0 || preset.layers[layer].arp.enable != 0);
    if (arp) return {&dsp.lfo[2 * i + 1], Tarq::IDSPModule::kGlobalVoice};
    return {&dsp.lfo[2 * i], voice};
}

float GUI_LayerItem::GUI_StepLFO::getLFOPhase(int i)
{
    const auto [lfo, voice] = playingLFO(i);
    return lfo != nullptr ? lfo->getPhase(voice) : -1.0f;
}

float GUI_LayerItem::GUI_StepLFO::getLFOValue(int i)
{
    const auto [lfo, voice] = playingLFO(i);
    return lfo != nullptr ? lfo->getCurrentValue(voice) : -1.0f;
}

// Uses the same index that the constructor binds to the Depth dial, so the two formulas must
// change together. The second argument is a mask with this layer's bit set: layer 2 gives 4. The
// engine cannot be null here, because playingLFO would have returned no LFO.
float GUI_LayerItem::GUI_StepLFO::getLFODepthModulation(int i)
{
    const auto [lfo, voice] = playingLFO(i);
    if (lfo == nullptr) return 0.0f;
    const int depthIndex = layer * Tarq::ParameterLayout::kLayerStride + 4787 + 2 * i;
    return host.getEngine()->getModulatedParameterValue(depthIndex, 1u << layer);
}

void GUI_LayerItem::GUI_StepLFO::refreshDisplays()
{
    const int voice = isShowing() ? host.findNewestVoice(layer) : -1;
    auto* engine = host.getEngine();
    for (int j = 0; j < 2; ++j)
    {
        // A position of -1 stands for nothing playing, and is passed on so the editor does not
        // keep the last one.
        float position = -1.0f;
        if (voice >= 0 && engine != nullptr) position = engine->layers[layer].stepSource[j].getPosition(voice);
        stepPages[size_t(j)]->editor.setPlayPosition(position);
    }
    for (int i = 0; i < 2; ++i)
    {
        auto& display = lfoPages[size_t(i)]->display;
        display.setPhase(getLFOPhase(i));
        display.setValue(getLFOValue(i));
        display.setDepthModulation(getLFODepthModulation(i));
    }
}

void GUI_LayerItem::GUI_StepLFO::showFXPresetsMenu(juce::Button& anchor, int j)
{
    auto& R = editor.engine->currentPreset->layers[layer].stepLfos[j];
    presets.toggle(
        anchor, [&R](const juce::File& file) { return Tarq::LayerPresetFiles::saveStep(file, R); },
        [this, &R](const juce::File& file) {
            // Only a successful load is announced and shown; after a failed one the controls are
            // left as they are. Announcing the record reaches its other listeners, while
            // updateValues refreshes this group.
            if (Tarq::LayerPresetFiles::loadStepOrTell(host, file, R))
            {
                host.getRegistry().fieldChanged(&R);
                updateValues();
            }
        });
}
