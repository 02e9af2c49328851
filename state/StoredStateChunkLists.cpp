// The chunk registry: every stored record of the sound and of the instance, under its stored name, with the
// rules that decide whether it is written and whether a stored chunk is taken over.
#include "state/StoredState.h"

#include "state/FxPresetChunkNames.h"
#include "state/LegacyPresetRecord.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"

#include <cstring>

using namespace Tarq;

namespace
{
using Chunks = TolvenChunkList;

// Compares the first six bytes of every step with 0, 0, 0, 0, 127, 0, so a single changed step
// makes the pattern worth storing. The check goes by byte position, so moving a field within the
// step record means adapting it here.
bool isDefaultPattern(const ARP_PATTERN_PRESET& pattern) noexcept
{
    for (const auto& s : pattern.steps)
    {
        const u8* b = reinterpret_cast<const u8*>(&s);
        if (b[0] != 0 || b[1] != 0 || b[2] != 0 || b[3] != 0 || b[4] != 127 || b[5] != 0)
            return false;
    }
    return true;
}

// An untouched event looks different from an untouched arpeggiator step: its 127 sits in byte 5
// instead of byte 4, so the two checks can't share one comparison.
bool isDefaultSequence(const SEQUENCE_PRESET& sequence) noexcept
{
    const u8* b = reinterpret_cast<const u8*>(&sequence);
    // The first eight bytes of the record have to be zero as well. A sequence whose events are
    // untouched still counts as changed when one of these bytes is set.
    for (int i = 0; i < 8; ++i)
        if (b[i] != 0)
            return false;
    for (const auto& e : sequence.events)
    {
        const u8* x = reinterpret_cast<const u8*>(&e);
        if (x[0] != 0 || x[1] != 0 || x[2] != 0 || x[3] != 0 || x[4] != 0 || x[5] != 127)
            return false;
    }
    return true;
}

// Insert-type letters of the groups' own chunks: '0' + type for all 31 types.
char groupTypeLetter(int type) noexcept
{
    // Type 0 gives '0', type 10 gives ':' and type 30 gives 'N' (48 + 30 = 78), so the letters run
    // from the digits through punctuation into the capitals.
    return char('0' + type);
}

// The old compound arpeggiator record is converted into the pair it targets and never copied itself.
Chunks::AcceptRule convertArp(ARP_PRESET& arp, ARP_PATTERN_PRESET& pattern)
{
    // Both records are captured by reference and must outlive the list that holds this rule; the
    // callers here pass members of `preset`. The false result is what keeps the raw bytes from
    // being taken over after the conversion.
    return [&arp, &pattern](const u8* data, u32 size) {
        convertLegacyArpRecord(data, size, arp, pattern);
        return false;
    };
}
} // namespace

// Decides whether the settings of a slot are written. The slot has to be among the used
// oscillators and then either be of the FM type, which needs no name, or have text after the first
// slash of its name. "Saw" and "Bank/Saw" pass, while "" and "Bank/" do not.
bool StoredState::isOscillatorStored(int slot) const noexcept
{
    const auto& p = *currentPreset;
    if (!getUsedOscillators(p).contains(slot))
        return false;
    if (p.oscillator(slot).type == kOscFM)
        return true;
    const char* name = p.oscillatorName(slot).name;
    // A name may fill its field without a closing zero, so both the length and the search for the
    // slash are bounded by the field.
    const size_t length = strnlen(name, sizeof(OSC_NAME_PRESET::name));
    const void* slash = std::memchr(name, '/', length);
    if (slash == nullptr)
        return length > 0;
    // For "A/" the length is 2 and the character after the slash would be index 2, so nothing
    // follows and the slot is not stored. For "A/B" index 2 is still below 3.
    return static_cast<const char*>(slash) + 1 < name + length;
}

// Ties each record to its stored name, an optional save condition and, for old formats, a rule
// that accepts or converts the data. The order of the calls matters: in the preset list old names
// stand before the current names of the same record, so a current chunk overwrites what an old one
// filled in.
void StoredState::initChunkLists()
{
    // A second run would register the same names again, so the lists must still be empty here.
    jassert(presetChunks.getNumChunks() == 0 && bankChunks.getNumChunks() == 0);
    // The record addresses are fixed to `preset` at this point. The conditions below go through
    // `currentPreset` whenever they are called, so they test the preset that pointer refers to at
    // that moment.
    auto& p = preset;
    const auto never = Chunks::neverSave;

    // Header.
    presetChunks.addChunk(p.endian, "PRESET_ENDIA");
    // The version has to stay near the top, because the rule for the old six-band equalizer name
    // and the conversion of the old bank record both look at it.
    presetChunks.addChunk(p.version, "PRESET_VERSI");
    presetChunks.addChunk(p.properties, "PRESET_PROP");

    // Oscillator slots: settings only for slots in use, generator records by type alone.
    for (int o = 0; o < kNumOscillators; ++o)
    {
        // The slot number is captured by value, since the loop variable is long gone when the
        // condition is evaluated.
        const auto used = [this, o] { return isOscillatorStored(o); };
        // Builds one condition per generator type, again with copies of slot and type. A used
        // cloud slot without a name therefore writes its generator record but none of the three
        // settings chunks above.
        const auto ofType = [this, o](u8 type) { return [this, o, type] { return currentPreset->oscillator(o).type == type; }; };
        presetChunks.addChunk(used, p.osc[o], "OSC%X", o);
        presetChunks.addChunk(used, p.oscNames[o], "OSC_NAME%X", o);
        presetChunks.addChunk(used, p.oscMatrix[o], "OSC_MATRI%X", o);
        presetChunks.addChunk(ofType(kOscFM), p.fm[o], "OSC_FM%X", o);
        presetChunks.addChunk(ofType(kOscCloud), p.cloud[o], "OSC_CLD%X", o);
        presetChunks.addChunk(ofType(kOscRetro), p.retro[o], "OSC_RET%X", o);
        presetChunks.addChunk(ofType(kOscGrain), p.grain[o], "OSC_GRN%X", o);
    }

    // Layers. The layer-named effect chunks are aliases from when effects lived in layers: they fill the group
    // of the layer's own index and are never written.
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layers[l];
        auto& group = p.fxGroups[l].chain;
        // A layer that is switched off writes none of its chunks; the conditions for pattern and
        // sequence below repeat this test and add their own.
        const auto enabled = [this, l] { return currentPreset->layer(l).properties.enable != 0; };
        presetChunks.addChunk(enabled, layer.properties, "LAY%X_PROP", l);
        presetChunks.addChunk(enabled, layer.sourceOsc, "LAY%X_SRCS", l);
        presetChunks.addChunk(enabled, layer.filterRouting, "LAY%X_FLT_RT", l);
        presetChunks.addChunk(enabled, layer.filters[0], "LAY%X_FILTER", l);
        presetChunks.addChunk(enabled, layer.filters[1], "LAY%X_FILTER2", l);
        presetChunks.addChunk(enabled, layer.amp, "LAY%X_AMP", l);
        for (int b = 0; b < 4; ++b)
            presetChunks.addChunk(never, group.eqBands[b], "LAY%X_EQ%d", l, b);
        for (int s = 0; s < kNumInsertSlots; ++s)
        {
            presetChunks.addChunk(never, group.inserts[s].prop, "LAY%X_IFX%d", l, s);
            // The letters have to match those of the group chunks, because these aliases fill the
            // same insert records: type 10 of insert 1 in layer 0 is read from "LAY0_IFX1_:".
            for (int t = 0; t < kNumInsertTypes; ++t)
                presetChunks.addChunk(never, group.inserts[s].types[t], "LAY%X_IFX%d_%c", l, s, groupTypeLetter(t));
        }
        presetChunks.addChunk(never, group.tranceGate, "LAY%X_TG", l);
        presetChunks.addChunk(never, group.delay, "LAY%X_DLY", l);
        presetChunks.addChunk(never, group.reverb, "LAY%X_REV", l);
        presetChunks.addChunk(never, group.bandBoost, "LAY%X_BB", l);
        presetChunks.addChunk(enabled, layer.portamento, "LAY%X_PORT", l);
        presetChunks.addChunk(enabled, layer.keyRange, "LAY%X_KEYZ", l);
        presetChunks.addChunk(enabled, layer.keyZone, "LAY%X_KEYZN", l);
        // The entry has no record of its own, hence the nullptr and the explicit size. All the
        // work happens in the rule, which fills the layer's arpeggiator and pattern.
        presetChunks.addChunk(convertArp(layer.arp, layer.arpPattern), never, nullptr,
                              u32(LegacyPresetRecord::kArpRecordSize), "LAY%X_ARP", l);
        // Stands after the old compound record on purpose: when a state holds both, these values
        // replace the converted ones.
        presetChunks.addChunk(enabled, layer.arp, "LAY%X_ARP4", l);
        // An untouched pattern is left out even for an enabled layer, so a missing chunk has to be
        // understood as the default pattern and not as a damaged state.
        presetChunks.addChunk([this, l] {
            const auto& x = currentPreset->layer(l);
            return x.properties.enable != 0 && !isDefaultPattern(x.arpPattern);
        }, layer.arpPattern, "LAY%X_ARPP4", l);
        presetChunks.addChunk([this, l] {
            const auto& x = currentPreset->layer(l);
            return x.properties.enable != 0 && !isDefaultSequence(x.sequence);
        }, layer.sequence, "LAY%X_SEQ", l);
        for (int i = 0; i < 2; ++i)
            presetChunks.addChunk(enabled, layer.lfos[i], "LAY%X_LFO%d", l, i);
        for (int i = 0; i < 4; ++i)
            presetChunks.addChunk(enabled, layer.envelopes[i], "LAY%X_MODENV%d", l, i);
        for (int i = 0; i < 2; ++i)
            presetChunks.addChunk(enabled, layer.stepLfos[i], "LAY%X_MODSTP%d", l, i);
        // The index is printed in hexadecimal to stay one character wide: slot 10 of layer 0
        // becomes "LAY0_MOD2A".
        for (int i = 0; i < 14; ++i)
            presetChunks.addChunk(enabled, layer.modMatrix[i], "LAY%X_MOD2%X", l, i);
        for (int i = 0; i < 5; ++i)
            presetChunks.addChunk(enabled, layer.funcMatrix[i], "LAY%X_FUNC%X", l, i);
        // This record lives in the preset and not in the layer, yet it is written under the
        // layer's condition because it has one entry per layer.
        presetChunks.addChunk(enabled, p.featureMatrix[l], "FEATURE_M%X", l);
    }

    // Old names of the main chain, read into group 16 only. Type 30 skips 'N', which names the slot.
    auto& main = p.mainFxGroup().chain;
    presetChunks.addChunk(never, main.filter, "MASTER_FLT");
    presetChunks.addChunk(never, main.delay, "MASTER_DLY");
    presetChunks.addChunk(never, main.reverb, "MASTER_REV");
    presetChunks.addChunk(never, main.tranceGate, "PRESET_TG");
    for (int s = 0; s < kNumInsertSlots; ++s)
    {
        presetChunks.addChunk(never, main.inserts[s].prop, "PRESET_FX%d", s);
        // The simple '0' + type rule would name type 30 'N' and collide with the slot-name chunk
        // registered just below, so these old names need their own letter table.
        for (int t = 0; t < kNumInsertTypes; ++t)
            presetChunks.addChunk(never, main.inserts[s].types[t], "PRESET_FX%d_%c", s,
                                  FxPresetChunkNames::insertTypeLetter(t));
        presetChunks.addChunk(never, main.inserts[s].name, "PRESET_FX%d_N", s);
    }
    presetChunks.addChunk(never, main.impulse, "PRESET_IMPUL");
    presetChunks.addChunk(never, main.glitch, "PRESET_GLTCH");
    presetChunks.addChunk(never, main.otter, "PRESET_OTTER");
    presetChunks.addChunk(never, main.bandBoost, "PRESET_BB");
    presetChunks.addChunk(never, main.prop, "PRESET_FXPR");
    for (int b = 0; b < 4; ++b)
        presetChunks.addChunk(never, main.eqBands[b], "OUTPUT_EQ%d", b);

    // FX groups; group 16, the main chain, prints as "10".
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& group = p.fxGroups[g];
        auto& c = group.chain;
        // Applies to group 16 as well: the main chain is written only while its group is marked
        // active.
        const auto active = [this, g] { return currentPreset->fxGroup(g).properties.active != 0; };
        presetChunks.addChunk(active, group.properties, "FXG%X_PROP", g);
        for (int b = 0; b < 4; ++b)
            presetChunks.addChunk(active, c.eqBands[b], "FXG%X_EQ%d", g, b);
        for (int s = 0; s < kNumInsertSlots; ++s)
        {
            presetChunks.addChunk(active, c.inserts[s].prop, "FXG%X_IFX%d", g, s);
            // No slot-name chunk exists under the group names, so 'N' is free here and can stand
            // for type 30.
            for (int t = 0; t < kNumInsertTypes; ++t)
                presetChunks.addChunk(active, c.inserts[s].types[t], "FXG%X_IFX%d_%c", g, s, groupTypeLetter(t));
        }
        presetChunks.addChunk(active, c.tranceGate, "FXG%X_TG", g);
        presetChunks.addChunk(active, c.delay, "FXG%X_DLY", g);
        presetChunks.addChunk(active, c.filter, "FXG%X_FLT", g);
        presetChunks.addChunk(active, c.reverb, "FXG%X_REV", g);
        presetChunks.addChunk(active, c.bandBoost, "FXG%X_BB", g);
        // The old six-band name counts only for presets before 5.1.20; "PRESET_VERSI" is read before it.
        presetChunks.addChunk([this](const u8*, u32) { return currentPreset->version < kHexEqRenameVersion; },
                              never, c.hexEq, "FXG%X_EQ6", g);
        // The equalizer is written under this name alone; the entry above it merely reads.
        presetChunks.addChunk(active, c.hexEq, "FXG%X_HEXEQ", g);
        presetChunks.addChunk(active, c.impulse, "FXG%X_IMPUL", g);
        presetChunks.addChunk(active, c.glitch, "FXG%X_GLTCH", g);
        presetChunks.addChunk(active, c.otter, "FXG%X_OTTER", g);
        presetChunks.addChunk(active, c.envFollower, "FXG%X_ENVFL", g);
        presetChunks.addChunk(active, c.ducker, "FXG%X_DUCKR", g);
        presetChunks.addChunk(active, c.vinylizer, "FXG%X_VINYL", g);
        presetChunks.addChunk(active, c.bbd, "FXG%X_BBD", g);
        presetChunks.addChunk(active, c.vowelFilter, "FXG%X_VOWEL", g);
        presetChunks.addChunk(active, c.particle, "FXG%X_PART", g);
        presetChunks.addChunk(active, c.prop, "FXG%X_FXPR", g);
        for (int i = 0; i < 2; ++i)
            presetChunks.addChunk(active, group.lfos[i], "FXG%X_LFO%d", g, i);
        for (int i = 0; i < 8; ++i)
            presetChunks.addChunk(active, group.modSlots[i], "FXG%X_SLOT%d", g, i);
    }

    // Preset-level records.
    presetChunks.addChunk(p.filterMod, "FILTER_MOD");
    presetChunks.addChunk(p.ampMod, "AMP_MOD");
    presetChunks.addChunk(p.vibrato, "VIBRATO");
    presetChunks.addChunk(p.pitchBend, "PITCHBEND");
    presetChunks.addChunk(p.portamento, "PRESET_PORT");
    // These indices are printed in decimal, unlike the layer slots: slot 10 is "PRESET_MM10".
    for (int i = 0; i < 24; ++i)
        presetChunks.addChunk(p.modMatrix[i], "PRESET_MM%d", i);
    for (int i = 0; i < 4; ++i)
        presetChunks.addChunk(p.userLfos[i], "PRESET_LFO%d", i);
    // Converted before the two current arpeggiator chunks are read, for the same reason as in the
    // layers.
    presetChunks.addChunk(convertArp(p.arp, p.arpPattern), never, nullptr, u32(LegacyPresetRecord::kArpRecordSize),
                          "PRESET_ARP");
    presetChunks.addChunk(p.arp, "PRST_ARP_PAR");
    presetChunks.addChunk([this] { return !isDefaultPattern(currentPreset->arpPattern); }, p.arpPattern,
                          "PRST_ARP_PAT");
    presetChunks.addChunk([this] { return !isDefaultSequence(currentPreset->sequence); }, p.sequence,
                          "PRESET_SEQ");
    // Read for old presets and not written again; convertToVersion4000 carries its values into the
    // fifth insert of the main chain.
    presetChunks.addChunk(never, p.ver3Limiter, "PRESET_LIMIT");
    for (int i = 0; i < 4; ++i)
        presetChunks.addChunk(p.macros[i], "MACRO%d", i);
    presetChunks.addChunk(p.keyZones, "KEYZONES");

    // Instance records. The old compound record comes first, so today's chunks win when a state has both.
    auto& in = instance;
    // The conversion depends on the version of the preset, so the preset chunks have to be read
    // before the bank chunks.
    bankChunks.addChunk([this](const u8* data, u32 size) {
        readLegacyBankProperties(data, size, instance, currentPreset->version);
        return false;
    }, never, nullptr, u32(LegacyPresetRecord::kBankPropertiesSize), "BANK_PROP");
    bankChunks.addChunk(in.ui, "BANK_UI");
    bankChunks.addChunk(in.arpSeqUi, "BANK_ARPSEQ");
    bankChunks.addChunk(in.routingUi, "BANK_ROUTE");
    bankChunks.addChunk(in.librarian, "BANK_LIB");
    bankChunks.addChunk(in.retroLibrarian, "BANK_RLIB");
    bankChunks.addChunk(in.overview, "BANK_OVER");
    bankChunks.addChunk(in.sound, "BANK_SND");
    bankChunks.addChunk(in.midiLearn, "BANK_MIDIL");
    // A tuning without a name counts as not set and is left out.
    bankChunks.addChunk([this] { return instance.microtuning.name[0] != 0; }, in.microtuning, "BANK_TUNING");
    bankChunks.addChunk(in.scale, "BANK_SCALE");
    bankChunks.addChunk(in.import, "BANK_IMPORT");

    // Trance-gate preset files: the main chain keeps its old name here.
    tranceGateChunks.addChunk(main.tranceGate, "PRESET_TG");
    // Stops before the main group, whose trance gate is already registered above; the preset list
    // calls that same record "FXG10_TG".
    for (int g = 0; g < kMainFxGroup; ++g)
        tranceGateChunks.addChunk(p.fxGroups[g].chain.tranceGate, "FXG%X_TG", g);

    // Arpeggiator preset files: the old compound records after the pairs they fill.
    arpChunks.addChunk(p.arp, "PRST_ARP_PAR");
    // Preset files carry no save conditions, so an untouched pattern is written here although the
    // full state would leave it out.
    arpChunks.addChunk(p.arpPattern, "PRST_ARP_PAT");
    arpChunks.addChunk(convertArp(p.arp, p.arpPattern), never, nullptr, u32(LegacyPresetRecord::kArpRecordSize),
                       "PRESET_ARP");
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layers[l];
        // These names differ from "LAY%X_ARP4" and "LAY%X_ARPP4" of the full state, so the two
        // formats can't be read through each other's list.
        arpChunks.addChunk(layer.arp, "LAY%X_ARP_PAR", l);
        arpChunks.addChunk(layer.arpPattern, "LAY%X_ARP_PAT", l);
        arpChunks.addChunk(convertArp(layer.arp, layer.arpPattern), never, nullptr,
                           u32(LegacyPresetRecord::kArpRecordSize), "LAY%X_ARP", l);
    }
    arpChunks.addChunk(p.sequence, "PRESET_SEQ");
    // Same name as in the full state, but written for disabled layers and untouched sequences too.
    for (int l = 0; l < kNumLayers; ++l)
        arpChunks.addChunk(p.layers[l].sequence, "LAY%X_SEQ", l);
}
