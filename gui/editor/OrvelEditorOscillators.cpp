// The editor's oscillator slot operations: mute, solo and the generator kind.
#include "gui/editor/OrvelEditor.h"

#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"

using namespace Tarq;

namespace
{
// The range check lets the methods below take a slot number straight from a page. A bad slot reads
// as neither muted nor soloed, and the single-slot setters ignore it.
bool validSlot(int slot)
{
    return slot >= 0 && slot < kNumOscillators;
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

// The field is written before it is reported, because what listens for its address reads the new
// value. The same order holds in the other setters.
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

// Rewrites the whole row and reports each field, changed or not. With slot 2 and on true, slot 2
// becomes 1 and the others 0; with on false all of them become 0.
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

// The kind is set first, then the pages are refreshed, and last the fields are reported by
// address.
void OrvelEditor::setOscillatorType(int slot, int kind)
{
    if (!validSlot(slot)) return;
    OscillatorHelpers::setOscillatorKind(*engine, slot, kind);
    const auto& osc = engine->preset.osc[slot];
    const auto& stored = engine->preset.oscNames[slot].name;

    checkNotifications();
    front.updateAll();
    repaint();
    for (const void* field : {static_cast<const void*>(&stored), static_cast<const void*>(&osc.type),
                              static_cast<const void*>(&osc.pitchOn), static_cast<const void*>(&osc.timestretchMode)})
        directMemory.fieldChanged(field);
}
