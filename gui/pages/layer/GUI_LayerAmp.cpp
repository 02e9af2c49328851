/*
 * Builds the amplifier section of a layer's panel and supplies the card, dial and time-text
 * helpers that the sibling sections use too. The constructor lists the amp record's fields in a
 * table, pairs the rows with the dials and hands them to the base group for binding. After that
 * the timer moves the voice positions in the envelope display, unless the host limits animations,
 * until the destructor releases the bindings.
 */
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/pages/layer/LayerPageHost.h"
#include "gui/skin/SkinColourIds.h"
#include "tables/ParameterLayout.h"

namespace
{
constexpr std::uint32_t s8 = Tarq::TolvenDirectMemory::typeInt8;
}

// The list holds the card by pointer, so the returned reference stays valid when later calls make
// the list grow.
GUI_Card& SectionParts::card(const juce::String& colourName)
{
    return *cards.emplace_back(std::make_unique<GUI_Card>(Tarq::findSkinColourId(colourName), 3.0f, 1.0f));
}

Tarq::GUI_Dial& SectionParts::dial()
{
    return *dials.emplace_back(std::make_unique<Tarq::GUI_Dial>());
}

// Both directions are replaced together, so a typed time is read by the counterpart of the
// function that showed it.
void useEnvelopeTimeText(Tarq::GUI_Dial& dial)
{
    dial.textFromValueFunction = [](double v) { return Tarq::ModulationQueries::envelopeTimeToText(v); };
    dial.valueFromTextFunction = [](const juce::String& t) { return Tarq::ModulationQueries::envelopeTimeFromText(t); };
}

GUI_LayerItem::GUI_Amp::GUI_Amp(int layerIndex, OrvelEditor& e, Tarq::LayerPageHost& h)
    : GUI_ComponentGroup(e, 0, "Amp", false, layerIndex), envelope(h, Tarq::GUI_ADSRVisualizer::amplifier), host(h)
{
    auto& lay = editor.engine->currentPreset->layers[layerIndex];
    auto& record = lay.amp;
    envelope.set(&record.attack, &record.hold, &record.decay, &record.sustain, &record.release, nullptr, nullptr, nullptr);
    envelope.setVoiceSource(layerIndex, -1);

    // Mod numbers move up by one stride per layer: layer 0 uses them as written, layer 2 adds two
    // strides. Rows with 0 are not shifted.
    const int M = layerIndex * Tarq::ParameterLayout::kLayerStride;
    struct Row
    {
        const char* name;
        Tarq::i8* field;
        int minimum, maximum, defaultValue, mod;
    };
    // Row i goes to dials[i] and the loop below runs to dials.size(), so the table needs a row for
    // each dial, in the dials' order.
    const Row rows[] = {{"Drv", &record.drive, 0, 127, 0, M + 4775},
                        {"Vol", &record.volume, 0, 127, 89, M + 4765},
                        {"Vltrk", &record.velocityTracking, -127, 127, 0, 0},
                        {"Pan", &record.pan, -64, 64, 0, M + 4774},
                        {"Ktrk", &record.panKeyTracking, -127, 127, 0, 0},
                        {"Sprd", &record.spread, -127, 127, 0, M + 4771},
                        {"Rnd", &record.randomPan, 0, 127, 0, M + 4772},
                        {"Spike", &record.spike, 0, 127, 0, M + 4773},
                        {"Dclk", &record.declick, 0, 127, 0, 0},
                        {"Atk", &record.attack, 0, 127, 0, M + 4766},
                        {"Hld", &record.hold, 0, 127, 0, M + 4767},
                        {"Dcy", &record.decay, 0, 127, 0, M + 4768},
                        {"Stn", &record.sustain, 0, 127, 127, M + 4769},
                        {"Rls", &record.release, 0, 127, 64, M + 4770}};

    std::vector<ControlBinding> table{{&envelope, "*env", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                                      {&parts.card("containerFG"), "*card", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                                      {&parts.card("textbox"), "*bk1", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                                      {&parts.card("textbox"), "*bk2", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                                      {&parts.card("textbox"), "*bk3", 0, 0, 0, nullptr, 0, 0, 0, nullptr}};
    for (size_t i = 0; i < dials.size(); ++i)
    {
        const auto& r = rows[i];
        table.push_back({&dials[i], r.name, r.minimum, r.maximum, r.defaultValue, r.field, s8, r.mod, 0, nullptr});
    }
    addControls(table);
    addSeparatorLines(9, 0);
    // Sustain is a level, not a time, so Stn keeps its plain number. The lookup has to follow
    // addControls, as nothing here names the dials earlier.
    for (const auto* name : {"Atk", "Hld", "Dcy", "Rls"})
        useEnvelopeTimeText(dial(name));
    setEnableField(&lay.properties.enable);
}

GUI_LayerItem::GUI_Amp::~GUI_Amp()
{
    releaseBindings();
}

Tarq::GUI_Dial& GUI_LayerItem::GUI_Amp::dial(const juce::String& name)
{
    for (auto& d : dials)
        if (d.getName() == name) return d;
    // An unknown name stops a debug build; a release build carries on with the first dial.
    jassertfalse;
    return dials[0];
}

void GUI_LayerItem::GUI_Amp::timerTick()
{
    if (!host.animationsLimited()) envelope.updateVoicePositions();
}
