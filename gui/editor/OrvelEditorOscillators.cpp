// The editor's oscillator slot operations: mute, solo and the generator kind.
#include "gui/editor/OrvelEditor.h"

#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "foundation/SampleNameCache.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/EditorText.h"

using namespace Tarq;

namespace
{
bool validSlot(int slot)
{
    return slot >= 0 && slot < kNumOscillators;
}

juce::StringArray favouriteExpansions(const OS& engine)
{
    return engine.preferences != nullptr ? engine.preferences->favoriteEditorExpansions : juce::StringArray();
}

// The first favourite pack other than the virtual-analog folder, else the factory pack.
juce::String defaultExpansion(const OS& engine)
{
    for (const auto& name : favouriteExpansions(engine))
        if (name.isNotEmpty() && !name.equalsIgnoreCase("OSC")) return name;
    return "ROM5";
}

// The pack a new wavetable slot starts in: the slot's own when it holds wavetables, else a favourite that does.
juce::String wavetableExpansion(const OS& engine, const juce::String& name)
{
    const auto own = name.upToFirstOccurrenceOf("/", false, false);
    const auto& cache = engine.sampleNames;
    if (cache != nullptr && cache->hasAmpersandSamples(own)) return own;
    if (cache != nullptr)
        for (const auto& favourite : favouriteExpansions(engine))
            if (cache->hasAmpersandSamples(favourite)) return favourite;
    return "Rom4WT";
}
} // namespace

bool OrvelEditor::isOscillatorMuted(int slot) const
{
    return validSlot(slot) && engine->preset.osc[slot].mute != 0;
}

bool OrvelEditor::isOscillatorSoloed(int slot) const
{
    return validSlot(slot) && engine->preset.osc[slot].solo != 0;
}

void OrvelEditor::setOscillatorMute(int slot, bool on)
{
    if (!validSlot(slot)) return;
    engine->preset.osc[slot].mute = on ? 1 : 0;
    directMemory.fieldChanged(&engine->preset.osc[slot].mute);
}

void OrvelEditor::setOscillatorSolo(int slot, bool on)
{
    if (!validSlot(slot)) return;
    engine->preset.osc[slot].solo = on ? 1 : 0;
    directMemory.fieldChanged(&engine->preset.osc[slot].solo);
}

void OrvelEditor::setOscillatorMuteExclusive(int slot, bool on)
{
    for (int k = 0; k < kNumOscillators; ++k)
    {
        engine->preset.osc[k].mute = k == slot && on ? 1 : 0;
        directMemory.fieldChanged(&engine->preset.osc[k].mute);
    }
}

void OrvelEditor::setOscillatorSoloExclusive(int slot, bool on)
{
    for (int k = 0; k < kNumOscillators; ++k)
    {
        engine->preset.osc[k].solo = k == slot && on ? 1 : 0;
        directMemory.fieldChanged(&engine->preset.osc[k].solo);
    }
}

void OrvelEditor::setOscillatorType(int slot, int kind)
{
    if (!validSlot(slot)) return;
    auto& osc = engine->preset.osc[slot];
    auto& stored = engine->preset.oscNames[slot].name;
    juce::String name = EditorText::readField(stored, sizeof(stored));
    osc.pitchOn = 0;
    osc.timestretchMode = 0;
    // A plain sample name survives a change between the sample-playing kinds; waveforms and wavetables do not.
    const bool ordinarySample = !name.startsWith("OSC") && !name.contains("/&");
    switch (kind)
    {
    case kOscVirtualAnalog: name = "OSC/BASIC_SAW"; break;
    case kOscSample:
    case kOscRetro:
    case kOscCloud:
    case kOscGrain:
        if (!ordinarySample) name = defaultExpansion(*engine) + "/";
        break;
    case kOscTimestretch:
        if (!ordinarySample) name = defaultExpansion(*engine) + "/";
        osc.pitchOn = 1;
        osc.timestretchMode = 3;
        break;
    case kOscWavetable: name = wavetableExpansion(*engine, name) + "/"; break;
    case kOscFM: name.clear(); break;
    default: break;
    }
    if (kind >= 0 && kind < kNumOscillatorTypes) osc.type = u8(kind);
    engine->loadOscillatorSample(slot, name.toRawUTF8());

    checkNotifications();
    front.updateAll();
    repaint();
    for (const void* field : {static_cast<const void*>(&stored), static_cast<const void*>(&osc.type),
                              static_cast<const void*>(&osc.pitchOn), static_cast<const void*>(&osc.timestretchMode)})
        directMemory.fieldChanged(field);
}
