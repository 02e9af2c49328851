/*
 * Runs a layer's general controls: mute, solo, modes, gain, probability, portamento and key zone.
 * Most of them are bound straight to a field of the layer, but solo is derived from a mask that
 * the whole preset shares, so its clicks go through clickSolo and its lit state comes back through
 * a watch on that mask. Changes of the layer's switch or key zone are passed on to the editor's
 * front page.
 */
#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "tables/ParameterLayout.h"

namespace
{
constexpr std::uint32_t s8 = Tarq::TolvenDirectMemory::typeInt8;
constexpr std::uint32_t boolByte = Tarq::TolvenDirectMemory::typeBool;

void refreshFrontOf(juce::Component& c)
{
    // The editor is looked up through the parents at the time of the call, so nothing happens
    // while the section is not inside one.
    if (auto* editor = c.findParentComponentOfClass<OrvelEditor>()) editor->getFront().updateAll();
}
} // namespace

// The three runs divided by ^ repeat the same eight speeds, from instant to 1/1: plain, triplet
// (T) and dotted (D).
const char* GUI_LayerItem::GUI_Ctrl::speedMenuText()
{
    return "instant | 1/64 | 1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | instant | 1/64T | 1/32T | 1/16T | 1/8T | 1/4T | "
           "1/2T | 1/1T | ^ | instant | 1/64D | 1/32D | 1/16D | 1/8D | 1/4D | 1/2D | 1/1D";
}

GUI_LayerItem::GUI_Ctrl::GUI_Ctrl(int L, OrvelEditor& e) : GUI_ComponentGroup(e, 0, "Control", false, L), layer(L)
{
    auto& preset = *editor.engine->currentPreset;
    auto& lay = preset.layers[layer];
    auto& props = lay.properties;
    auto& porta = lay.portamento;

    auto& card1 = parts.card("containerFG");
    auto& card2 = parts.card("containerFG");
    auto& card3 = parts.card("containerFG");
    card1.setRoundedCorners(3);
    card2.setRoundedCorners(0);
    card3.setRoundedCorners(12);
    oscMode.addItems("all | rnd | inc");
    trigMode.addItems("note on | note off | pedal on | pedal off");
    portaMode.addItems(" ply | trg | lgt ");
    portaSpeed.addItems(speedMenuText());
    for (auto* menu : {&oscMode, &trigMode, &portaMode, &portaSpeed})
        menu->setDrawArrow(false);
    solo.onClickWithModifiers = [this](const juce::ModifierKeys& mods) { clickSolo(mods); };
    // The portamento switch is a section title: a small switch and the title in the section font.
    portamento.getProperties().set("checkSize", 12);
    portamento.getProperties().set("size", 12);
    portamento.getProperties().set("weight", 500);

    watch(&porta.enable, boolByte, [this] { refreshSoloAndPortamento(); });
    // A solo click on another layer can change this layer's state as well, so the shared mask is
    // watched here and not just this section's own button.
    watch(&preset.layerSoloMask, Tarq::TolvenDirectMemory::typeInt32, [this] { refreshSoloAndPortamento(); });
    watch(&lay.keyZone, s8, [this] { refreshFrontOf(*this); });
    // Switching on turns zone -1 into 0 but leaves zone 3 at 3. Switching off keeps the zone, so
    // the layer later returns to it; the front is refreshed in both cases.
    watch(&props.enable, boolByte, [this, &lay] {
        // A layer switched on plays in a zone: the first one when it had none.
        if (lay.properties.enable != 0 && lay.keyZone < 0) lay.keyZone = 0;
        refreshFrontOf(*this);
    });

    const int M = layer * Tarq::ParameterLayout::kLayerStride;
    // The picker has to exist before the table takes its address and before updateValues calls it.
    zone = std::make_unique<GUI_ZonePicker>(editor, layer, "");
    addControls({{&card1, "*card1", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {&card2, "*card2", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {&card3, "*card3", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {&parts.card("textbox"), "*bk1", 0, 0, 0, nullptr, 0, 0, 0, nullptr},
                 {&mute, "*mute", 0, 1, 0, &props.mute, s8, 0, 0, nullptr},
                 {&solo, "*solo", 0, 1, 0, nullptr, 0, 0, 0, nullptr},
                 {&trigMode, "Trig mode", 0, 127, 0, &props.trigMode, s8, 0, 0, nullptr},
                 {&oscMode, "Osc mode", 0, 127, 0, &props.oscMode, s8, 0, 0, nullptr},
                 {&gain, "Gain", -127, 127, 0, &props.gain, s8, 0, 0, nullptr},
                 {&probability, "Prob", 0, 100, 0, &props.probability, s8, M + 4783, 0, nullptr},
                 {&portamento, "Portamento", 0, 1, 0, &porta.enable, boolByte, 0, 0, nullptr},
                 {&portaMode, "Porta", 0, 1, 0, &porta.mode, s8, 0, 0, nullptr},
                 {&portaSpeed, "Speed", 0, 1, 0, &porta.speed, s8, 0, 0, nullptr},
                 {zone.get(), "Zone", 0, 127, 0, nullptr, 0, 0, 0, nullptr}});
    gain.setTooltip("output boost");
    probability.setTooltip("probability");
    updateValues();
}

GUI_LayerItem::GUI_Ctrl::~GUI_Ctrl()
{
    releaseBindings();
}

void GUI_LayerItem::GUI_Ctrl::updateValues()
{
    // The base class refreshes the bound controls. The zone picker, the solo button and the
    // enabling of the portamento menus have no field in the table, so they follow by hand.
    GUI_ComponentGroup::updateValues();
    zone->update();
    refreshSoloAndPortamento();
}

void GUI_LayerItem::GUI_Ctrl::refreshSoloAndPortamento()
{
    const auto& preset = *editor.engine->currentPreset;
    // The button only mirrors the mask here; without a notification the change cannot pass for a
    // click.
    solo.setToggleState(Tarq::LayerHelpers::isSoloed(preset, layer), juce::dontSendNotification);
    const bool on = preset.layers[layer].portamento.enable != 0;
    portaMode.setEnabled(on);
    portaSpeed.setEnabled(on);
}

void GUI_LayerItem::GUI_Ctrl::clickSolo(const juce::ModifierKeys& mods)
{
    auto& preset = *editor.engine->currentPreset;
    Tarq::LayerHelpers::toggleSolo(preset, layer, mods.isShiftDown() || mods.isRightButtonDown());
    // The toggle wrote the mask directly and not through a bound control, so the change has to be
    // announced for the watches on it to run. The engine then takes over the new preset state.
    editor.directMemory.fieldChanged(&preset.layerSoloMask);
    editor.engine->updateFromPreset();
}
