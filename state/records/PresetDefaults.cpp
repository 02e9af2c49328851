/*
 * Writes default values into preset records in place and builds the init patch from them. Small
 * fillers serve the larger ones: slots, layers and effect groups are filled by setPresetDefaults,
 * which initPresetRecord runs on a cleared preset before it lays the init patch on top. Most
 * fillers write just the non-zero values and rely on an earlier clear for the rest. The chain
 * lists are built last because the main one is derived from the effects' enable switches.
 */
#include "state/records/PresetDefaults.h"

#include <cassert>
#include <initializer_list>

using namespace Tarq;

namespace
{
// Default bytes are given byte for byte, as they are stored.
template <typename Record>
void setBytes(Record& record, size_t offset, std::initializer_list<int> bytes) noexcept
{
    // A list that would run past the record trips the assert; with asserts compiled out it is
    // dropped whole, so neither the record nor its neighbour changes.
    assert(offset + bytes.size() <= sizeof(Record));
    if (offset + bytes.size() > sizeof(Record))
        return;
    // Offsets are storage positions, whatever fields lie there. Each value is cut to eight bits:
    // -2 is stored as 254 and reads back as -2 through an i8 field.
    auto* out = reinterpret_cast<u8*>(&record) + offset;
    for (const int b : bytes)
        *out++ = u8(b);
}

// Narrows without a check, so the value must fit 16 signed bits; the largest passed here is 10000.
void setI16(i16& field, int value) noexcept
{
    field = i16(value);
}

// Leading bytes of the 31 insert-effect type blocks; the rest of each block is 0.
const std::initializer_list<int> kInsertTypeDefaults[kNumInsertTypes] = {
    {100, 75, 63, 63, 20, 75},
    {0, 100, 16, 63, 127, 100},
    {100, 100, 63, 100, 100, 74},
    {99, 75, 63, 63, 63, 100},
    {0, 127, 40, 127, 0, 127},
    {40, 127, 50, 100, 127},
    {63, 63, 127, 4, 0, 127, 25, 64, 63},
    {0, 0, 64, 0, 0, 127},
    {0, 0, 127, 64},
    {0, 127, 112, 112},
    {0, 127, 32, 0, 64, 64, 100, 0, 127},
    {0, 127, 20, 24, 36},
    {0, 127, 45, 50, 1, 10, 0, 35},
    {32, 96, 64, 64, 0, 64, 64},
    {0, 0, 64, 32, 127, 16, 64, 64},
    {0, 127, 0, 0, 16, 127},
    {0, 0, 127, 64, 127, 32, 64, 32, 64, 32},
    {0, 0, 100, 0, 0, 127},
    {0, 96, 32, 96, 64, 64},
    {112, 64, 32, 111, 96},
    {0, 0, 0, 64, 0, 64, 0, 64, 0, 95, 88, 50, 95, 0, 127, 64, 100},
    {0, 0, 84, 76, 53, 46, 105, 42, 0, 127, 127, 127, 20},
    {0, 0, 38, 62, 99, 86, 104, 52, 74, 127, 127, 127, 127, 127, 63, 0, 29, 0, 0, 127, 64, 127},
    {0, 0, 5, 5, 20, 88, 63, 25, 0, 127, 64, 127},
    {0, 0, 5, 5, 5, 20, 88, 63, 25, 26, 0, 127, 64, 127},
    {0, 0, 25, 0, 32, 100, 2, 125, 63, 92, 64, 127},
    {0, 0, 127, 36, 95, 0, 0, 32, 62, 2, 50, 0, 64, 127, 44},
    {0, 0, 0, 64, 64, 64, 10, 64, 64, 127},
    {0, 0, 0, 0, 127},
    {0, 0, 32},
    {},
};

// Adds a name at the end of the chain list; a full list, or one with a negative count, stays as it
// is. Precondition: the name and its terminator fit in one entry, because the length is not
// checked.
void appendChainEntry(FX_CHAIN_PROP& prop, const char* name) noexcept
{
    if (prop.count < 0 || prop.count >= kMaxChainEntries)
        return;
    // Only the name and its terminator are written; the bytes after it stay as they were.
    std::memcpy(prop.entries[prop.count], name, std::strlen(name) + 1);
    ++prop.count;
}
} // namespace

void Tarq::setFMPresetDefaults(FMPreset& fm) noexcept
{
    fm = FMPreset(); // the record's own defaults
}

void setOscillatorDefaults(OSC_PRESET& osc) noexcept
{
    // The clear has to come first: each field not set below has 0 as its default.
    zeroRecord(osc);
    osc.volume = 100;
    osc.keyTracking = 100;
    osc.unisonMode = 1;
    osc.unisonDetune = 12;
    osc.unisonWidth = 100;
    osc.keyHigh = 127;
    osc.velocityLow = 1;
    osc.velocityHigh = 127;
    osc.octaveUpVolume = 100;
    osc.bpm = 100;
    osc.timestretchOrder = 128;
    osc.syncOn = 1;
}

void setCloudDefaults(CLOUD_PRESET& cloud) noexcept
{
    // Twelve bytes fill the whole record (768 bytes for 64 slots), so no clear is needed. The
    // four-byte retro and grain records below are covered in the same way.
    setBytes(cloud, 0, {100, 0, 20, 20, 64, 3, 32, 100, 32, 3, 32, 0});
}

void setRetroDefaults(RETRO_PRESET& retro) noexcept
{
    setBytes(retro, 0, {8, 6, 0, 0});
}

void setGrainDefaults(GRAIN_PRESET& grain) noexcept
{
    setBytes(grain, 0, {100, 0, 0, 0});
}

// Resets one index across the six parallel oscillator arrays. The layers' source flags and the
// slot's oscMatrix line are left alone, so a layer that has the slot as a source keeps it.
void setOscillatorSlotDefaults(OS_PRESET& preset, int slot) noexcept
{
    setOscillatorDefaults(preset.oscillator(slot));
    setText(preset.oscillatorName(slot).name, "OSC/");
    setFMPresetDefaults(preset.fm[slot]);
    setCloudDefaults(preset.cloud[slot]);
    setRetroDefaults(preset.retro[slot]);
    setGrainDefaults(preset.grain[slot]);
}

void setArpDefaults(ARP_PRESET& arp) noexcept
{
    zeroRecord(arp);
    setText(arp.name, "Init");
    arp.speed = 3;
    arp.gate = 127;
    arp.setting40 = 2;
    arp.length = 16;
}

void setArpPatternDefaults(ARP_PATTERN_PRESET& pattern) noexcept
{
    // Lengths stay 0, which makes every step a rest, until initPresetRecord fills some of them.
    // Velocity is set on all 256 steps, so a step given a length later is not silent for want of
    // velocity.
    zeroRecord(pattern);
    for (auto& step : pattern.steps)
        step.velocity = 127;
}

void setSequenceDefaults(SEQUENCE_PRESET& sequence) noexcept
{
    // eventCount stays 0, so the sequence is empty even though each event already carries a
    // velocity.
    zeroRecord(sequence);
    for (auto& event : sequence.events)
        event.velocity = 127;
}

void setModSlotDefaults(MODMATRIX2_SLOT& slot) noexcept
{
    zeroRecord(slot);
    setText(slot.source, "---");
    setText(slot.destination, "---");
    slot.enable = 1;
}

namespace
{
void setFuncSlotDefaults(FUNCMATRIX_SLOT& slot) noexcept
{
    zeroRecord(slot);
    setText(slot.inputA, "---");
    setText(slot.inputB, "---");
    slot.enable = 1;
}

void setFilterDefaults(FILTER_PRESET& filter) noexcept
{
    // Writes 17 bytes and does not clear the record first; setLayerDefaults has already zeroed the
    // whole layer.
    setBytes(filter, 0, {0, 2, 118, 0, 46, 34, 82, 0, 0, 0, 0, 38, 0, 127, 0, 0, 0});
}

void setEnvelopeDefaults(MULTISTAGE_ENV_PRESET& env) noexcept
{
    zeroRecord(env);
    // The raw bytes go in as two runs, 0-3 here and 8-11 below; neither touches bytes 4-7.
    setBytes(env, 0, {3, 0, 2, 1});
    env.speed = 0.175f;
    setBytes(env, 8, {8, 1, 2, 0});
    // The points (0, 0, 0), (0.5, 1, 0), (1, 0, 0).
    env.points[3] = 0.5f;
    // Three floats make a point, so index 3 starts the second point and index 6 the third. The
    // zeros of all three come from the clear.
    env.points[4] = 1.0f;
    env.points[6] = 1.0f;
    env.depth = 127;
    env.yGrid = 8;
}

void setStepLfoDefaults(STEPSEQUENCER_PRESET& step) noexcept
{
    zeroRecord(step);
    step.length = 8;
    step.trigger = 1;
    step.contour = 127;
    step.speed = 0.175f;
    // With the default length of 8 only steps 0 and 4 are in range; 8, 10 and 12 matter once the
    // length is raised.
    for (const int s : {0, 4, 8, 10, 12})
        step.steps[s] = 127;
    step.depth = 127;
}
} // namespace

void setLayerDefaults(LAY_PRESET& layer) noexcept
{
    // This clear also serves the filter, amp and portamento bytes and the LFOs below, which are
    // filled without one of their own. It leaves keyZone at 0, the first key zone, and not at the
    // -1 that the sanitizer uses for none.
    zeroRecord(layer);
    layer.properties.probability = 100;
    // Index 16, the main chain, and not one of the groups 0-15.
    layer.properties.fxGroup = kMainFxGroup;
    layer.filterRouting.mix = 64;
    setFilterDefaults(layer.filters[0]);
    setFilterDefaults(layer.filters[1]);
    setBytes(layer.amp, 0, {0, 122, 0, 89, 0, 0, 127, 0, 0, 0, 127, 22, 0, 0});
    setBytes(layer.portamento, 0, {0, 2, 0});
    setArpDefaults(layer.arp);
    setArpPatternDefaults(layer.arpPattern);
    setSequenceDefaults(layer.sequence);
    for (auto& lfo : layer.lfos)
    {
        lfo.speed = 23;
        lfo.sync = 1;
        lfo.smoothing = 127;
        lfo.depth = 127;
    }
    for (auto& env : layer.envelopes)
        setEnvelopeDefaults(env);
    for (auto& step : layer.stepLfos)
        setStepLfoDefaults(step);
    for (auto& slot : layer.funcMatrix)
        setFuncSlotDefaults(slot);
    for (auto& slot : layer.modMatrix)
        setModSlotDefaults(slot);
}

void setTranceGateDefaults(TG_PRESET& tg) noexcept
{
    zeroRecord(tg);
    setText(tg.name, "Init");
    setBytes(tg, 32, {0, 1, 127, 1, 127, 8, 127, 0});
    // Starts at 1, so settings[0] is not written by this loop.
    for (int b = 1; b <= 8; ++b)
        tg.settings[b] = 117;
    std::memset(tg.steps, 127, sizeof tg.steps);
}

void initInsertFxSlot(INSERT_FX_SLOT& slot) noexcept
{
    zeroRecord(slot);
    // A slot carries a parameter block for each effect type, so all are filled whichever type is
    // selected. Changing prop.type later then finds that type's defaults in place. The last type
    // has an empty list and its block stays 0.
    for (int t = 0; t < kNumInsertTypes; ++t)
        setBytes(slot.types[t], 0, kInsertTypeDefaults[t]);
    setText(slot.name, "FX");
}

void setFxChainPropDefaults(FX_CHAIN_PROP& prop) noexcept
{
    // Leaves count at 0: the chain list is empty until buildDefaultChainLists fills it.
    zeroRecord(prop);
    for (auto& fx : prop.fxProps)
    {
        fx.lowSplit = 20;
        fx.highSplit = 100;
    }
}

void setGlitchDefaults(GLITCH_PRESET& glitch) noexcept
{
    zeroRecord(glitch);
    setBytes(glitch, 0, {0, 0, 127, 0, 3, 127, 0, 0});
    for (auto& pattern : glitch.patterns)
    {
        for (auto& step : pattern.steps)
        {
            const f32 values[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
            for (int v = 0; v < 6; ++v)
                step.values[v] = values[v];
        }
        pattern.settings[0] = 1;
    }
    glitch.smooth = 1;
    glitch.gridX = 64;
    glitch.gridY = 16;
}

void setFxChainDefaults(FX_CHAIN_PRESET& chain) noexcept
{
    // Bytes that the lists below don't reach keep this zero, so the clear must stay ahead of them
    // all.
    zeroRecord(chain);
    setFxChainPropDefaults(chain.prop);

    setBytes(chain.delay, 0, {0, 255, 24, 15, 68, 109, 49, 5});
    setText(chain.delay.mode, "pingpong");
    chain.delay.sync = 1;

    setBytes(chain.reverb, 0, {0, 255, 17, 78, 255, 13, 110, 41, 38, 0});
    setText(chain.reverb.type, "solar");
    setBytes(chain.reverb, 26, {79, 75});
    // Starts at 29 after the run 26-27, so byte 28 is written by neither list.
    setBytes(chain.reverb, 29, {100, 12});

    auto& impulse = chain.impulse;
    impulse.dry = 127;
    impulse.wet = 25;
    impulse.highCut = 127;
    // Entries 2 and 5 are left out of this run because their default is the 0 from the clear.
    impulse.envelope[0] = 0.01f;
    impulse.envelope[1] = 0.99f;
    impulse.envelope[3] = 1.0f;
    impulse.envelope[4] = 0.1f;
    impulse.envelope[6] = -5.0f;
    impulse.envelope[7] = -12.0f;
    setI16(impulse.outWidth, 100);
    setI16(impulse.inWidth, 50);
    setText(impulse.name, "Synth Verb 1");

    setGlitchDefaults(chain.glitch);
    setBytes(chain.otter, 0, {0, 90, 40, 64, 100, 54, 108, 0, 236, 0, 64, 64, 64, 16, 16, 1, 1, 1, 0, 0});
    setBytes(chain.filter, 0, {0, 255, 127, 0});
    setText(chain.filter.type, "lp24");

    setTranceGateDefaults(chain.tranceGate);

    for (auto& band : chain.eqBands)
        setBytes(band, 0, {0, 5, 4, 12, 0, 0, 63, 0});

    setBytes(chain.hexEq, 0, {0, 0, 255, 0});
    // Types and frequencies are paired by band index: band 0 gets type 6 at 80, bands 1 to 4 share
    // type 5, and band 5 gets type 7 at 10000.
    const int hexTypes[6] = {6, 5, 5, 5, 5, 7};
    const int hexFreqs[6] = {80, 250, 800, 2000, 4000, 10000};
    for (int b = 0; b < 6; ++b)
    {
        auto& band = chain.hexEq.bands[b];
        band.enable = 1;
        band.type = i8(hexTypes[b]);
        setI16(band.freq, hexFreqs[b]);
        setI16(band.q, 180);
    }

    for (auto& slot : chain.inserts)
        initInsertFxSlot(slot);

    setBytes(chain.bandBoost, 0, {0, 72, 64, 14, 64});
    setBytes(chain.envFollower, 0, {0, 40, 0, 24, 0});
    setBytes(chain.ducker, 0, {0, 110, 46, 30, 0});
    setBytes(chain.vinylizer, 0, {0, 127, 127, 0, 16, 0, 32, 16, 0, 32, 16, 0, 16, 16, 16, 16, 16, 0, 16, 64, 16, 0, 16, 0});
    setBytes(chain.bbd, 0, {0, 64, 64, 64, 0, 0, 127, 1, 0, 127});
    setBytes(chain.vowelFilter, 0, {0, 42, 63, 84, 105, 127, 0, 64, 127, 0});
    setBytes(chain.particle, 0, {0, 50, 24, 25, 101, 127, 255, 1, 12, 120, 0, 12, 31, 12, 0});
}

void setFxGroupDefaults(FX_GROUP_PRESET& group) noexcept
{
    zeroRecord(group);
    setFxChainDefaults(group.chain);
    for (auto& lfo : group.lfos)
    {
        lfo.smooth = 127;
        lfo.depth = 127;
    }
    for (auto& slot : group.modSlots)
        setModSlotDefaults(slot);
}

// Fills the whole preset but does not clear it. Fields it never mentions, such as the solo mask
// and the feature matrix, are 0 only because the caller zeroed the record.
void setPresetDefaults(OS_PRESET& preset) noexcept
{
    preset.endian = 0;
    preset.version = kPresetVersion;

    auto& props = preset.properties;
    props.version = kPresetVersion;
    props.volumeBoost = 64;
    props.output = 64;
    setText(props.author, "Orvel");
    props.voices = 32;
    setText(props.name, "LD Saw Init");

    for (int slot = 0; slot < kNumOscillators; ++slot)
        setOscillatorSlotDefaults(preset, slot);
    for (auto& layer : preset.layers)
        setLayerDefaults(layer);

    // In field order: enabled, gain 45, threshold 90, attack 1, release 25.
    setBytes(preset.ver3Limiter, 0, {1, 45, 90, 1, 25});
    setFxChainDefaults(preset.oldFxChain);
    preset.filterMod.enable = 1;
    preset.ampMod.enable = 1;
    // Source 0 is the mod wheel; speed 64, depth 32, switched off.
    setBytes(preset.vibrato, 0, {0, 64, 32, 0});
    // Two semitones up and two down, speed 0, enabled.
    setBytes(preset.pitchBend, 0, {2, -2, 0, 1});
    setBytes(preset.portamento, 0, {0, 2, 0});

    // These slots are MODMATRIX_SLOT, which setModSlotDefaults does not take. Their src, depth and
    // curve rely on the caller's clear.
    for (auto& slot : preset.modMatrix)
    {
        setText(slot.destination, "---");
        slot.enable = 1;
    }
    for (auto& lfo : preset.userLfos)
    {
        lfo.depth = 127;
        lfo.setting6 = 1;
        lfo.smooth = 127;
    }

    setArpDefaults(preset.arp);
    setArpPatternDefaults(preset.arpPattern);
    setSequenceDefaults(preset.sequence);

    const char* macroNames[4] = {"Macro 1", "Macro 2", "Macro 3", "Macro 4"};
    for (int m = 0; m < 4; ++m)
    {
        preset.macros[m].value = 0.0f;
        setText(preset.macros[m].name, macroNames[m]);
    }

    // One zone counts at first, but all 16 are filled as enabled and spanning 0-127, so raising
    // count brings in a full-range zone.
    preset.keyZones.count = 1;
    for (auto& zone : preset.keyZones.zones)
        zone = {1, 0, 127};

    preset.pitchBendWheel = 0.5f;
    preset.modWheel = 0.0f;

    // Covers all 17 groups, the main chain included.
    for (auto& group : preset.fxGroups)
        setFxGroupDefaults(group);
}

void buildDefaultChainLists(OS_PRESET& preset) noexcept
{
    auto& main = preset.mainFxGroup().chain;
    auto& prop = main.prop;
    // Restarting the count makes a repeated call rebuild the list instead of extending it. Old
    // names past the new count stay in the entries.
    prop.count = 0;
    const auto append = [&prop](bool on, const char* name) {
        if (on)
            appendChainEntry(prop, name);
    };
    // The order of these calls is the order in the list, and effects that are off leave no gap.
    // The init sound's delay, reverb and fifth insert therefore come out as "delay", "reverb",
    // "insert5".
    append(main.inserts[0].prop.enable != 0, "insert1");
    append(main.inserts[1].prop.enable != 0, "insert2");
    append(main.tranceGate.enable != 0, "tg");
    append(main.filter.enable != 0, "filter");
    append(main.eqBands[0].enable != 0, "eq1");
    append(main.eqBands[1].enable != 0, "eq2");
    append(main.eqBands[2].enable != 0, "eq3");
    append(main.eqBands[3].enable != 0, "eq4");
    append(main.delay.enable != 0, "delay");
    append(main.reverb.enable != 0, "reverb");
    append(main.impulse.enable != 0, "impulse");
    append(main.inserts[2].prop.enable != 0, "insert3");
    append(main.inserts[3].prop.enable != 0, "insert4");
    append(main.inserts[4].prop.enable != 0, "insert5");

    // Stops before the main group, whose list was just built. These groups get the same ten names
    // whether or not the effects are on.
    for (int g = 0; g < kMainFxGroup; ++g)
    {
        auto& groupProp = preset.fxGroup(g).chain.prop;
        groupProp.count = 0;
        for (const char* name : {"boost", "eq1", "eq2", "eq3", "eq4", "insert1", "insert2", "tg", "delay", "reverb"})
            appendChainEntry(groupProp, name);
    }
}

void initPresetRecord(OS_PRESET& preset, bool withInitSound) noexcept
{
    const u8 flag = withInitSound ? 1 : 0;
    // Order matters: the clear meets the precondition of setPresetDefaults, and the lines after it
    // override those defaults.
    zeroRecord(preset);
    setPresetDefaults(preset);

    setText(preset.oscillatorName(0).name, "OSC/BASIC_SAW");

    auto& layer = preset.layer(0);
    // Without the init sound the flag is 0: layer 0 stays off, has no source, and
    // getUsedOscillators returns an empty list.
    layer.properties.enable = flag;
    layer.properties.playable = flag;
    layer.sourceOsc.oscillators[0] = flag;
    layer.filters[0].enable = flag;
    layer.filters[1].enable = 0;

    auto& main = preset.mainFxGroup();
    main.properties.active = 1;

    auto& slot = preset.modMatrix[0];
    slot.src = 1;
    slot.depth = i8(-64); // the 16-bit value 0xC001 over bytes 0-1
    setText(slot.destination, "fltCut");
    slot.enable = 1;

    if (withInitSound)
    {
        setText(preset.properties.collection, "Factory Presets");
        main.chain.delay.enable = 1;
        main.chain.reverb.enable = 1;
        main.chain.inserts[4].prop.enable = 1;
        // Selecting the type is enough, because initInsertFxSlot has already put type 12's
        // defaults (0, 127, 45, 50 and so on) in its block.
        main.chain.inserts[4].prop.type = 12;
    }

    const auto fillStepLengths = [](const ARP_PRESET& arp, ARP_PATTERN_PRESET& pattern) {
        // Limits the count to the 256 steps that exist. With the default length of 16, steps 0-15
        // get 32 thirty-seconds, one full step each, and the others remain rests.
        const int steps = arp.length < 0 ? 0 : (arp.length > kArpPatternSteps ? kArpPatternSteps : arp.length);
        for (int s = 0; s < steps; ++s)
            pattern.steps[s].length = 32;
    };
    fillStepLengths(preset.arp, preset.arpPattern);
    // Without the init sound the layers' patterns keep length 0 throughout; only the preset-level
    // pattern is filled.
    if (withInitSound)
        for (auto& l : preset.layers)
            fillStepLengths(l.arp, l.arpPattern);

    // Must follow the enable switches set above, or the main list would miss those effects.
    buildDefaultChainLists(preset);
}
