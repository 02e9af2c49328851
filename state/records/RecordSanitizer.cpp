/*
 * Forces the fields of a preset or instance record into their allowed ranges, in place, and
 * returns how many it had to change; 0 means the record was left as it was. Each entry point walks
 * its record with a single Repair, passed by reference through the helpers so that one counter
 * sums everything. Where one field limits another, the limiting field is repaired first. Fields
 * that are not visited pass through unchanged.
 */
#include "state/records/RecordSanitizer.h"

#include <cmath>

using namespace Tarq;

namespace
{
// Counts what it changes, so a caller can log that a stored record was repaired.
struct Repair
{
    int changes = 0;

    template <typename Field>
    void clamp(Field& field, int lo, int hi) noexcept
    {
        // Comparing as int lets a bound such as -1 work for narrow fields. The bounds must
        // themselves fit the field type, as the result is cast back to it.
        const int v = int(field);
        const int c = v < lo ? lo : (v > hi ? hi : v);
        if (c != v)
        {
            field = Field(c);
            ++changes;
        }
    }

    template <typename Field>
    void noneUnless(Field& field, int lo, int hi, int none) noexcept
    {
        // The none value may lie outside the range and is accepted first. For firstLoopEvent 1023
        // stays, while 1024 becomes 65535.
        const int v = int(field);
        if (v != none && (v < lo || v > hi))
        {
            field = Field(none);
            ++changes;
        }
    }

    template <size_t N>
    void text(char (&field)[N]) noexcept
    {
        // Looks at the last byte alone. A text that fills the field loses its last character, and
        // a stray byte there counts as a change even if the text ended earlier.
        if (field[N - 1] != 0)
        {
            field[N - 1] = 0;
            ++changes;
        }
    }

    void finite(f32& v, f32 lo, f32 hi, f32 fallback) noexcept
    {
        // Infinity takes the fallback, not the nearest bound: with 0 to 1 and 0.175, a value of
        // 1.5 becomes 1 but infinity becomes 0.175. NaN needs the test too, since it compares
        // false with both bounds.
        const f32 c = std::isfinite(v) ? (v < lo ? lo : (v > hi ? hi : v)) : fallback;
        if (c != v || !std::isfinite(v))
        {
            v = c;
            ++changes;
        }
    }

    void finite(f32& v) noexcept
    {
        // For values without a range: any finite number is kept.
        if (!std::isfinite(v))
        {
            v = 0.0f;
            ++changes;
        }
    }
};

void modSlot(Repair& r, MODMATRIX2_SLOT& slot) noexcept
{
    r.text(slot.source);
    r.text(slot.destination);
    r.clamp(slot.curve, 0, 9);
}

void arp(Repair& r, ARP_PRESET& a) noexcept
{
    r.text(a.name);
    r.clamp(a.speed, 0, 20);
    r.clamp(a.length, 0, kArpPatternSteps);
    // Uses the length repaired just above: length 300 becomes 256, so a loopStart of 260 becomes
    // 255. An empty pattern allows only 0.
    r.clamp(a.loopStart, 0, a.length > 0 ? a.length - 1 : 0);
}

void sequence(Repair& r, SEQUENCE_PRESET& s) noexcept
{
    r.clamp(s.eventCount, 0, kSequenceEvents);
    // Both event indices are bounded by the array size, not by eventCount.
    r.noneUnless(s.firstLoopEvent, 0, kSequenceEvents - 1, 65535);
    r.noneUnless(s.lastEvent, 0, kSequenceEvents - 1, 65535);
}

void portamento(Repair& r, PORTAMENTO_PRESET& p) noexcept
{
    r.clamp(p.speed, 0, kNumGlideTimes - 1);
}

void layer(Repair& r, LAY_PRESET& l) noexcept
{
    auto& props = l.properties;
    r.text(props.name);
    // -1 is a legal value here and is kept.
    r.clamp(props.fxGroup, -1, kMainFxGroup);
    for (auto& f : l.filters)
        r.clamp(f.type, 0, kNumFilterTypes - 1);
    portamento(r, l.portamento);
    arp(r, l.arp);
    sequence(r, l.sequence);
    for (auto& lfo : l.lfos)
        r.clamp(lfo.shape, 0, kNumLayerLfoShapes - 1);
    for (auto& env : l.envelopes)
    {
        r.clamp(env.pointCount, 0, kEnvelopeMaxPoints);
        // Index of the last point, taken after pointCount is repaired: 3 points give 2, and an
        // empty envelope gives 0. loopStart may also be -1, loopEnd may not.
        const int last = env.pointCount > 0 ? env.pointCount - 1 : 0;
        r.clamp(env.loopStart, -1, last);
        r.clamp(env.loopEnd, 0, last);
        r.finite(env.speed, 0.0f, 1.0f, 0.175f);
        for (auto& p : env.points)
            r.finite(p);
    }
    for (auto& step : l.stepLfos)
    {
        // The minimum of 2 keeps length - 1 at 1 or more, so the loopStart bound needs no case for
        // an empty sequence.
        r.clamp(step.length, 2, kStepLfoMaxSteps);
        r.clamp(step.loopStart, 0, step.length - 1);
        r.finite(step.speed, 0.0f, 1.0f, 0.175f);
    }
    r.noneUnless(l.keyZone, 0, kNumKeyZones - 1, -1);
    for (auto& slot : l.funcMatrix)
    {
        r.text(slot.inputA);
        r.text(slot.inputB);
    }
    for (auto& slot : l.modMatrix)
        modSlot(r, slot);
}

void chain(Repair& r, FX_CHAIN_PRESET& c) noexcept
{
    r.clamp(c.prop.count, 0, kMaxChainEntries);
    // Terminates every entry, also those past count, so raising count later cannot expose an open
    // text.
    for (auto& entry : c.prop.entries)
        r.text(entry);
    r.text(c.delay.mode);
    r.text(c.reverb.type);
    r.text(c.impulse.legacyName);
    r.text(c.impulse.name);
    r.text(c.filter.type);
    r.text(c.tranceGate.name);
    r.clamp(c.tranceGate.speed, 0, 20);
    r.clamp(c.tranceGate.length, 2, kStepLfoMaxSteps);
    // Follows the length repair for the same reason as in the step LFOs.
    r.clamp(c.tranceGate.loopStart, 0, c.tranceGate.length - 1);
    for (auto& slot : c.inserts)
    {
        // Keeps the type within the slot's array of per-type parameter blocks.
        r.clamp(slot.prop.type, 0, kNumInsertTypes - 1);
        r.text(slot.name);
    }
}

void fxGroup(Repair& r, FX_GROUP_PRESET& g) noexcept
{
    r.text(g.properties.name);
    chain(r, g.chain);
    for (auto& lfo : g.lfos)
        r.clamp(lfo.shape, 0, kNumFxGroupLfoShapes - 1);
    for (auto& slot : g.modSlots)
        modSlot(r, slot);
}
} // namespace

int sanitizePreset(OS_PRESET& preset) noexcept
{
    Repair r;
    auto& props = preset.properties;
    r.text(props.oldName);
    r.text(props.author);
    r.text(props.name);
    r.text(props.collection);
    r.text(props.displayName);

    for (int s = 0; s < kNumOscillators; ++s)
    {
        auto& osc = preset.oscillator(s);
        r.clamp(osc.type, 0, kNumOscillatorTypes - 1);
        r.clamp(osc.unisonVoices, 0, 3);
        r.text(preset.oscillatorName(s).name);
        auto& fm = preset.fm[s];
        r.clamp(fm.Algorithm, 0, kNumFMAlgorithms - 1);
        r.clamp(fm.Oversampling, 0, 1);
        for (auto& op : fm.op)
            r.clamp(op.Waveform, 0, kNumFMWaveforms - 1);
    }
    for (auto& l : preset.layers)
        layer(r, l);

    // The older chain has the same record type and gets the same repairs, although no chunk names
    // it.
    chain(r, preset.oldFxChain);
    portamento(r, preset.portamento);
    // MODMATRIX_SLOT has a single text, so modSlot, written for the two-text slots, does not fit.
    for (auto& slot : preset.modMatrix)
    {
        r.text(slot.destination);
        r.clamp(slot.curve, 0, 9);
    }
    arp(r, preset.arp);
    sequence(r, preset.sequence);
    for (auto& macro : preset.macros)
    {
        r.finite(macro.value, 0.0f, 1.0f, 0.0f);
        r.text(macro.name);
    }
    r.clamp(preset.keyZones.count, 0, kNumKeyZones);
    // A non-finite wheel position returns to 0.5, the rest position, not to 0.
    r.finite(preset.pitchBendWheel, 0.0f, 1.0f, 0.5f);
    r.finite(preset.modWheel, 0.0f, 1.0f, 0.0f);
    for (auto& g : preset.fxGroups)
        fxGroup(r, g);
    return r.changes;
}

int sanitizeInstance(INSTANCE_PRESET& instance) noexcept
{
    Repair r;
    r.text(instance.ui.mainSkin);
    r.text(instance.ui.retroSkin);
    r.text(instance.librarian.text1);
    r.text(instance.retroLibrarian.text1);
    r.clamp(instance.sound.tempoMode, 0, kNumTempoModes - 1);
    r.text(instance.import.destination);
    // kControllerNone is itself the upper bound: it survives, larger values turn into it, and
    // negative ones become 0.
    for (auto& c : instance.midiLearn.controllers)
        r.clamp(c, 0, int(kControllerNone));
    r.text(instance.microtuning.name);
    // Only NaN and infinity are replaced, by 0; the size of a note value is not limited.
    for (auto& note : instance.microtuning.notes)
        r.finite(note);
    return r.changes;
}
