/*
 * Puts a layer's two filters on two tabbed pages, with the tab bar, power buttons and routing
 * controls outside the pages. Every row of the binding tables carries a tab number: 0 or 1 for a
 * filter's page, -1 for what belongs to neither. Selecting a tab changes the base group's
 * selectedTab, from which updateTabVisibility lights the buttons. The timer keeps the response
 * curves in step with the records and moves the envelopes' voice positions.
 */
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/pages/layer/LayerPageHost.h"
#include "tables/ParameterLayout.h"

namespace
{
constexpr std::uint32_t s8 = Tarq::TolvenDirectMemory::typeInt8;
constexpr std::uint32_t boolByte = Tarq::TolvenDirectMemory::typeBool;

// The one-pole types have no resonance.
bool hasResonance(int type)
{
    // Counting the first menu group without headings and dashes gives lp6 as 0, hp6 as 3, bp6 as 6
    // and notch6 as 9. Type 4, hp12, therefore keeps its resonance dial.
    return !(type == 0 || type == 3 || type == 6 || type == 9);
}
} // namespace

// Entry order is tied to the type numbers: a new entry within the first group would shift hp6, bp6
// or notch6 away from the numbers hasResonance tests.
const char* GUI_LayerItem::GUI_Filter::typeMenuText()
{
    return "#eco | lp6 | lp12 | lp24 | - | hp6 | hp12 | hp24 | - | bp6 | bp12 | bp24 | - | notch6 | notch12 | notch24 | ^ "
           "|#quality | a-lp6 | a-lp12 | a-lp24 | - | a-hp6 | a-hp12 | a-hp24 | - | a-bp6 | a-bp12 | a-bp24 | - | a-notch6 "
           "| a-notch12 | a-notch24 | ^ |#comb | fbkPos | fbkNeg | - | ffwPos | ffwNeg | ^ |#ladder | m-lp24 | - | m-hp24 "
           "| ^ |#vintage | v-lp12 | v-lp24 | - | v-hp12 | v-hp24 | - | v-bp12 | v-bp24 | - | v-notch12 | v-notch24 | ^ "
           "|#other | vowel";
}

GUI_LayerItem::GUI_Filter::GUI_Filter(int layerIndex, OrvelEditor& e, Tarq::LayerPageHost& h)
    : GUI_ComponentGroup(e, 0, "Filter 1", false, layerIndex), host(h)
{
    auto& lay = editor.engine->currentPreset->layers[layerIndex];
    tabBar.setName("*buttons");
    for (int i = 0; i < 2; ++i)
    {
        auto& tab = *(tabButtons[size_t(i)] = std::make_unique<juce::TextButton>("Filter " + juce::String(i + 1)));
        tab.setComponentID(tab.getName());
        // A click does not light the tab by itself. updateTabVisibility sets the state from
        // selectedTab, so the lit button and the visible page cannot disagree.
        tab.setClickingTogglesState(false);
        tab.setRadioGroupId(1);
        tab.onClick = [this, i] { selectTab(i); };
        auto& power = *(powerButtons[size_t(i)] = std::make_unique<GUI_PowerButton>("enable", false, false));
        power.setClickingTogglesState(true);
        // As a child of the tab, the power button takes its own clicks, so switching a filter on
        // or off does not also select its page.
        tab.addAndMakeVisible(power);
        tabBar.addAndMakeVisible(tab);
    }
    addControls({{&tabBar, "*buttons", 0, 1, 0, nullptr, 0, 0, -1, nullptr}});

    const int M = layerIndex * Tarq::ParameterLayout::kLayerStride;
    for (int i = 0; i < 2; ++i)
    {
        auto& F = lay.filters[i];
        auto& page = *(pages[size_t(i)] = std::make_unique<FilterPage>(host, F));
        page.type.addItems(typeMenuText());
        page.type.setDrawArrow(false);
        page.envelope.set(&F.envAttack, &F.envHold, &F.envDecay, &F.envSustain, &F.envRelease, nullptr, nullptr, nullptr);
        page.envelope.setVoiceSource(layerIndex, i);
        // The second filter's mod numbers lie 10 above the first's: Cut is M + 4804 for filter 0
        // and M + 4814 for filter 1. Filter 0 ends at M + 4813 with Rnd, so the blocks do not
        // overlap, and filter 1 ends at M + 4823, just below the mix at M + 4824.
        const int m = M + 10 * i;
        auto& p = page.parts;
        // A braced list is evaluated from left to right, so the dials are made in row order, Env
        // first and Rls last.
        std::vector<ControlBinding> rows{
            {powerButtons[size_t(i)].get(), "enable", 0, 1, 0, &F.enable, boolByte, 0, -1, nullptr},
            {&page.envelope, "*env", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&page.response, "*vis", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("containerFG"), "*card1", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("containerFG"), "*card2", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("textbox"), "*bk1", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("textbox"), "*bk2", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("textbox"), "*bk3", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&p.card("textbox"), "*bk4", 0, 0, 0, nullptr, 0, 0, i, nullptr},
            {&page.type, "Type", 0, 127, 0, &F.type, s8, 0, i, nullptr},
            {&page.cutoff, "Cut", 0, 127, 0, &F.cutoff, s8, m + 4804, i, nullptr},
            {&page.resonance, "Res", 0, 127, 0, &F.resonance, s8, m + 4805, i, nullptr},
            {&page.drive, "Drive", 0, 127, 0, &F.drive, s8, m + 4806, i, nullptr},
            {&p.dial(), "Env", -127, 127, 0, &F.envAmount, s8, m + 4807, i, nullptr},
            {&p.dial(), "Vtrk", -127, 127, 0, &F.velocityTracking, s8, 0, i, nullptr},
            {&p.dial(), "Ktrk", -127, 127, 0, &F.keyTracking, s8, 0, i, nullptr},
            {&p.dial(), "Rnd", -127, 127, 0, &F.random, s8, m + 4813, i, nullptr},
            {&p.dial(), "Evtrk", -127, 127, 0, &F.envVelocityTracking, s8, 0, i, nullptr},
            {&p.dial(), "Rvtrk", -127, 127, 0, &F.resonanceVelocityTracking, s8, 0, i, nullptr},
            {&p.dial(), "Del", 0, 127, 0, &F.envDelay, s8, 0, i, nullptr},
            {&p.dial(), "Atk", 0, 127, 0, &F.envAttack, s8, m + 4808, i, nullptr},
            {&p.dial(), "Hld", 0, 127, 0, &F.envHold, s8, m + 4809, i, nullptr},
            {&p.dial(), "Dcy", 0, 127, 0, &F.envDecay, s8, m + 4810, i, nullptr},
            {&p.dial(), "Stn", 0, 127, 127, &F.envSustain, s8, m + 4811, i, nullptr},
            {&p.dial(), "Rls", 0, 127, 64, &F.envRelease, s8, m + 4812, i, nullptr}};
        addControls(rows);
        addSeparatorLines(6, i);
        // These dials have no member of their own, so they are found by name. Del and Stn keep
        // their plain numbers.
        for (auto& d : p.dials)
            if (d->getName() == "Atk" || d->getName() == "Hld" || d->getName() == "Dcy" || d->getName() == "Rls")
                useEnvelopeTimeText(*d);
        auto* res = &page.resonance;
        watch(&F.type, s8, [res, &F] { res->setEnabled(hasResonance(F.type)); });
        // The watch handles later changes of type; this call sets the dial for the type the record
        // holds now.
        res->setEnabled(hasResonance(F.type));
    }
    // The mix of the two filters' outputs counts only while they run in parallel.
    addControls({{&parallel, "parallel", 0, 1, 0, &lay.filterRouting.parallel, boolByte, 0, -1, nullptr},
                 {&mix, "mix", 0, 127, 64, &lay.filterRouting.mix, s8, M + 4824, -1, nullptr}});
    // Beside "parallel" in the header row the dial needs no caption of its own.
    mix.background.setFallbackText({});
    // The centre, 64, is also the default in the table and the snap value below, so the three have
    // to change together.
    mix.setDoubleClickReturnValue(true, 64.0);
    mix.setSnapValue(64.0, 0.15);
    auto* routing = &lay.filterRouting;
    watch(&lay.filterRouting.parallel, boolByte, [this, routing] {
        mix.setEnabled(routing->parallel != 0);
        updateTabVisibility();
    });
    mix.setEnabled(routing->parallel != 0);
    setEnableField(&lay.properties.enable);
    updateTabVisibility();
}

GUI_LayerItem::GUI_Filter::~GUI_Filter()
{
    // Bindings are released in the destructor body because the pages and their controls are still
    // alive here; members are destroyed after it.
    releaseBindings();
}

void GUI_LayerItem::GUI_Filter::updateValues()
{
    GUI_ComponentGroup::updateValues();
    // Whether the dial is enabled is no bound value, so it is worked out again from the routing
    // after the base class has refreshed the rest.
    mix.setEnabled(editor.engine->currentPreset->layers[index].filterRouting.parallel != 0);
    updateTabVisibility();
}

void GUI_LayerItem::GUI_Filter::updateTabVisibility()
{
    GUI_ComponentGroup::updateTabVisibility();
    for (int i = 0; i < 2; ++i)
        tabButtons[size_t(i)]->setToggleState(i == selectedTab, juce::dontSendNotification);
}

void GUI_LayerItem::GUI_Filter::timerTick()
{
    // Both curves are checked, the hidden one too, so a newly selected tab already shows the right
    // one. That is cheap, as update returns early when nothing moved. The curves follow settings
    // and are no animation, so they come before the limit test.
    for (auto& page : pages)
        page->response.update();
    if (host.animationsLimited()) return;
    for (auto& page : pages)
        page->envelope.updateVoicePositions();
}
