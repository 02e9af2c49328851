/*
 * Connects one LFO panel to its record in the current preset. Controls write the record's bytes
 * through direct memory, and callbacks on the wave-related bytes make the engine take the change
 * over. Two rate dials share one place, and the sync byte decides which is seen. The position
 * travels the other way: updateDisplay reads the engine's running LFO and hands it to the wave.
 */
#include "gui/pages/mod/GUI_mod_LFO.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/layer/LayerSpeedTexts.h"
#include "tables/SharedTables.h"

using DM = Tarq::TolvenDirectMemory;

namespace
{
// The name must match the shared table's spelling; panel index 0, for instance, asks for "lfo1Spd"
// and "lfo1Dpt".
int parameterIndex(const juce::String& name)
{
    return int(Tarq::sharedTables().parameterNames.indexOf(name.toStdString()));
}
} // namespace

juce::String GUI_mod_LFO::speedText(double value)
{
    // The engine takes the free rate as byte / 254 on the LFO's 0.025 to 100 Hz curve, so a full dial
    // reaches 25 Hz; the modulation of the speed destination adds the upper range.
    const float r = float(value) / 254.0f;
    // Squaring gives finer steps at slow rates: 0 yields 0.025 Hz, 64 about 6.4 Hz, and 127 gives
    // r = 0.5 and so about 25 Hz.
    const float f = r * r * 99.975f + 0.025f;
    if (f > 10.0f) return juce::String(juce::roundToInt(f)) + " Hz";
    char text[32];
    // Two significant digits keep slow rates readable, such as "0.025 Hz", where fixed decimals
    // would round them away.
    std::snprintf(text, sizeof text, "%.2g Hz", double(f));
    return text;
}

juce::String GUI_mod_LFO::syncSpeedText(double value)
{
    const int i = int(value);
    const auto& lengths = LayerSpeedTexts::lfoNoteLengths();
    // An index outside the note-length list gives an empty text instead of reading past its end.
    return i >= 0 && i < lengths.size() ? lengths[i] : juce::String();
}

GUI_mod_LFO::GUI_mod_LFO(OrvelEditor& e, int i)
    : GUI_mod_Group("lfo" + juce::String(i + 1), true, true),
      display("vis", e.directMemory, e.engine->currentPreset->userLfos[i]), editor(e), index(i)
{
    auto& dm = editor.directMemory;
    USER_LFO_PRESET& lfo = editor.engine->currentPreset->userLfos[i];
    display.setAccessible(false);

    sync.setClickingTogglesState(true);
    sync.onClick = [this] {
        editor.engine->updateMainLfos();
        // The refresh picks the visible dial from the preset's sync byte, not from the button, so
        // that byte must hold the new state by now.
        refresh();
    };
    dm.bind(sync, &lfo.sync, DM::signedByte);
    shape.addItems("Sine | Triangle | Sawtooth | Ramp | Square | Chaos");
    dm.bind(shape, &lfo.shape, DM::signedByte);
    dm.bind(speed, &lfo.speed, DM::signedByte);
    const juce::String number(i + 1);
    auto& front = editor.getFront();
    front.addModulationTarget(&speed, parameterIndex("lfo" + number + "Spd"), PluginEditor_Front::modulationPage);
    // Both rate dials are registered for the same parameter, so modulation of the speed can be
    // assigned in free and in synced mode.
    front.addModulationTarget(&syncSpeed, parameterIndex("lfo" + number + "Spd"), PluginEditor_Front::modulationPage);
    front.addModulationTarget(&depth, parameterIndex("lfo" + number + "Dpt"), PluginEditor_Front::modulationPage);
    speed.setRange(0.0, 127.0, 1.0);
    speed.textFromValueFunction = speedText;
    syncSpeed.setRange(0.0, 23.0, 1.0);
    syncSpeed.textFromValueFunction = syncSpeedText;
    dm.bind(syncSpeed, &lfo.syncSpeed, DM::signedByte);
    depth.setRange(0.0, 127.0, 1.0);
    dm.bind(depth, &lfo.depth, DM::signedByte);

    // The engine's LFOs take shape, granularity, smoothing, retrigger and start phase over at once.
    const auto update = [this] { editor.engine->updateMainLfos(); };
    // The sync byte is not among these fields; its click handler makes the same engine call and
    // also swaps the dials.
    for (void* field : {static_cast<void*>(&lfo.shape), static_cast<void*>(&lfo.granular),
                        static_cast<void*>(&lfo.smooth), static_cast<void*>(&lfo.offset)})
        dm.addCallback(update, this, field, DM::signedByte, false);
    dm.addCallback(update, this, &lfo.trigger, DM::onOffByte, false);
    for (auto* dial : {&granular, &smooth, &offset})
    {
        dial->setRange(0.0, 127.0, 1.0);
        dial->background.tickCount = 2;
    }
    trig.setClickingTogglesState(true);
    dm.bind(granular, &lfo.granular, DM::signedByte);
    dm.bind(smooth, &lfo.smooth, DM::signedByte);
    dm.bind(trig, &lfo.trigger, DM::onOffByte);
    dm.bind(offset, &lfo.offset, DM::signedByte);

    addAndMakeVisible(disabler);
    // The controls are children of the disabler rather than of the panel, so the section can be
    // enabled or disabled as one.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&sync, &shape, &speed, &syncSpeed, &depth,
                                                                     &granular, &smooth, &trig, &offset, &display})
        disabler.addAndMakeVisible(c);
    syncSpeed.setVisible(false);
    refresh();
}

GUI_mod_LFO::~GUI_mod_LFO()
{
    auto& dm = editor.directMemory;
    // The update callbacks capture this panel and the bindings point at its controls, while the
    // preset's fields belong to the engine; both links are cut before the members are destroyed.
    dm.removeAllCallbacks(this);
    for (auto* c : boundControls())
        dm.unbind(c);
    auto& front = editor.getFront();
    for (auto* dial : {&speed, &syncSpeed, &depth})
        front.removeModulationTarget(dial, PluginEditor_Front::modulationPage);
}

// The destructor unbinds exactly what is listed here, so a newly bound control must be added and
// the array size raised. The wave display is not bound through direct memory and is left out.
std::array<juce::Component*, 9> GUI_mod_LFO::boundControls()
{
    return {&sync, &shape, &speed, &syncSpeed, &depth, &granular, &smooth, &trig, &offset};
}

void GUI_mod_LFO::refresh()
{
    const bool synced = editor.engine->currentPreset->userLfos[index].sync != 0;
    speed.setVisible(!synced);
    syncSpeed.setVisible(synced);
    display.repaint();
}

void GUI_mod_LFO::updateDisplay()
{
    auto& lfo = editor.engine->mainModulation.mainLfos[index];
    // JUCE's isShowing is also false when a parent is hidden, so a hidden page counts as off
    // screen too.
    const bool showing = isShowing();
    display.setPhase(showing ? lfo.getPhase(0) : -1.0f);
    display.setValue(showing ? lfo.getCurrentValue(0) : -1.0f);
}

void GUI_mod_LFO::resized()
{
    // The disabler covers the whole panel from its origin, so positions inside it equal positions
    // in the panel.
    disabler.setBounds(getLocalBounds());
}
