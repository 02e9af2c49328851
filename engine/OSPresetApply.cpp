// Making a freshly read preset consistent with the current program and playable.
#include "engine/OS.h"
#include "engine/AsyncPresetIO.h"
#include "engine/OSHelpersFX.h"

#include "foundation/LayerNames.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"
#include "tables/SharedTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Tarq;

namespace
{
// N comes from the array argument itself, so the size passed on is the field's own; a plain char
// pointer does not compile here.
template <size_t N>
juce::String text(const char (&field)[N])
{
    return textFromField(field, N);
}

template <size_t N>
void setText(char (&field)[N], const juce::String& value)
{
    copyStringZeroed(field, value.toRawUTF8(), i32(N));
}

// Writes the field only when its text changes, so the bytes behind an unchanged name stay as stored.
template <size_t N>
void changeText(char (&field)[N], const juce::String& value)
{
    if (text(field) != value)
        setText(field, value);
}

// Works on the whole text and replaces each occurrence. It goes through changeText, so a name that
// does not contain the searched text is not written at all.
template <size_t N>
void replaceIn(char (&field)[N], const char* from, const char* to)
{
    changeText(field, text(field).replace(from, to));
}

u8* bytesOf(void* record) noexcept
{
    return static_cast<u8*>(record);
}

// The operand is widened to int before the shifts, so the cast cuts off what moves above bit 15:
// 0x1234 gives 0x123412, kept as 0x3412.
u16 swap16(u16 v) noexcept
{
    return u16((v >> 8) | (v << 8));
}

u32 swap32(u32 v) noexcept
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Values below 2, zero and negatives included, give 1, and values above 100 give 100. A stored 250
// becomes 100, while 16 stays 16.
int clampPolyphony(int voices) noexcept
{
    return voices < 2 ? 1 : std::min(voices, 100);
}

// Lets a temporary generator judge the name: an empty shape name after setShape means it was not
// accepted. This keeps the list of valid shapes in the generator alone.
bool isShapeName(const juce::String& name)
{
    Generator_VirtualAnalog probe;
    probe.setShape(name.toRawUTF8());
    return probe.getShapeName()[0] != 0;
}

// Adds the named slot to the main chain's order list when it has none of that name.
void ensureChainSlot(FX_CHAIN_PROP& prop, const char* slotName)
{
    // The stored count is signed and comes from the preset, so it is bounded before it serves as
    // an index. A count of -3 is taken as 0, and the new entry then goes to index 0 with a count
    // of 1.
    const int count = std::clamp(int(prop.count), 0, kMaxChainEntries);
    for (int i = 0; i < count; ++i)
        if (textFromField(prop.entries[i], kChainEntryLength) == slotName)
            return;
    // A full list stays as it is; nothing is pushed out to make room.
    if (count >= kMaxChainEntries)
        return;
    copyStringZeroed(prop.entries[count], slotName, kChainEntryLength);
    prop.count = i8(count + 1);
}

// The position in these three tables is the value of the type byte in the effect's record, so
// entries must not be reordered. Delay byte 2, for example, gives "cross".
constexpr const char* kDelayModes[] = {"mono", "stereo", "cross", "pingpong"};
constexpr const char* kReverbTypes[] = {"room", "hall", "arena"};
constexpr const char* kFilterTypes[] = {"lp6", "lp12", "lp24", "hp6", "hp12", "hp24",
                                        "bp6", "bp12", "bp24", "ntch6", "ntch12", "ntch24"};
// For sounds stored with a lower version, applyPreset clears bytes 53 and 54 of an oscillator
// record when byte 53 is 2 or more.
constexpr u32 kSampleSettingVersion = 0x05010D;
// Presets saved before 5.0.0 have no layer names of their own.
constexpr u32 kLayerNamesVersion = 0x050000;

// Layer names as the librarian shows them: lower case, names still starting with "layer" replaced by the keyword of
// the preset's category (the first two characters of its file name), and for presets older than 5.0 the names the
// content's layer-name table gives them.
void nameLayers(OS_PRESET& p, const juce::String& presetPath, const juce::String& relativePath, bool beforeVersion5,
                LayerNames& table)
{
    // An empty name on the third layer becomes "layer3". It then also matches the "layer" test
    // below, so the category keyword can replace it.
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& name = p.layers[l].properties.name;
        changeText(name, name[0] == 0 ? "layer" + juce::String(l + 1) : text(name).toLowerCase());
    }
    const auto& keywords = sharedTables().categoryLayerKeywords;
    const auto keyword = keywords.find(juce::File(presetPath).getFileName().substring(0, 2));
    if (presetPath.isNotEmpty() && keyword != keywords.end())
        for (auto& layer : p.layers)
            if (text(layer.properties.name).startsWith("layer"))
                changeText(layer.properties.name, keyword->second);
    if (!beforeVersion5 || relativePath.isEmpty())
        return;
    // Runs last, so names from the table win over the keywords. They are written as the table
    // gives them, without lowering their case.
    if (const auto names = table.getLayerNames(relativePath))
        for (int l = 0; l < kNumLayers; ++l)
            changeText(p.layers[l].properties.name, (*names)[size_t(l)]);
}

} // namespace

// Copies the parts locked in the instance's sound record from the previous preset over the new
// one. It runs after the version chain, so parts that are already current are not converted a
// second time, and before the defaults for empty effect names are filled in.
void OS::keepLockedParts(const OS_PRESET& previous)
{
    auto& p = *currentPreset;
    const auto* sound = bytesOf(&instance.sound);
    // The effect locks concern the last group, the main one, only; the other groups keep what the
    // new preset brought.
    auto& main = p.fxGroups[kNumFxGroups - 1];
    const auto& before = previous.fxGroups[kNumFxGroups - 1];
    // Some locks test only bit 0 of their byte, others take any nonzero value. A byte of 2
    // therefore locks nothing here, but would lock the arpeggiator below.
    if (sound[19] & 1)
        p.filterMod = previous.filterMod;
    if (sound[14] & 1)
        p.ampMod = previous.ampMod;
    // This lock takes over the whole group with its chain order, so the locks of single effects
    // need no look.
    if (sound[29] != 0)
        main = before;
    else
    {
        // A kept effect needs its slot in the chain to be heard.
        if (sound[18] & 1)
        {
            ensureChainSlot(main.chain.prop, "reverb");
            main.chain.reverb = before.chain.reverb;
        }
        if (sound[17] & 1)
        {
            ensureChainSlot(main.chain.prop, "delay");
            main.chain.delay = before.chain.delay;
        }
        if (sound[16] & 1)
        {
            ensureChainSlot(main.chain.prop, "filter");
            main.chain.filter = before.chain.filter;
        }
        if (sound[11] != 0)
        {
            ensureChainSlot(main.chain.prop, "tg");
            main.chain.tranceGate = before.chain.tranceGate;
        }
    }
    // The three records stay together because the pattern players read the arpeggiator, its
    // pattern and its sequence as one set while the preset-level arpeggiator is on.
    if (sound[10] != 0)
    {
        p.arp = previous.arp;
        p.arpPattern = previous.arpPattern;
        p.sequence = previous.sequence;
    }
    // The modulation page's section locks.
    if (sound[24] != 0)
        p.vibrato = previous.vibrato;
    if (sound[25] != 0)
        p.pitchBend = previous.pitchBend;
    if (sound[26] != 0)
        p.portamento = previous.portamento;
    // Only these two fields are kept; the name, version and other properties remain those of the
    // new preset.
    if (sound[27] != 0)
    {
        p.properties.voices = previous.properties.voices;
        p.properties.velocityVolume = previous.properties.velocityVolume;
    }
}

// Repairs the records in place, builds the generators from the repaired names, loads samples and
// impulses, then sanitizes the result. With isPreset set, tuning and skin of the instance are left
// alone and locked parts come from previous, which may be null. The order matters: later steps
// read names, enables and versions settled by earlier ones.
void OS::applyPreset(bool legacy, bool isPreset, const OS_PRESET* previous)
{
    auto& p = *currentPreset;

    // Byte order of presets written on big-endian machines.
    if (!legacy && p.endian != 0)
    {
        p.version = swap32(p.version);
        p.properties.version = swap32(p.properties.version);
        for (auto& group : p.fxGroups)
            for (auto& band : group.chain.eqBands)
            {
                // The signed value goes through u16, so the swap works on the plain 16 bits
                // without sign extension.
                band.freq = i16(swap16(u16(band.freq)));
                band.gain = i16(swap16(u16(band.gain)));
                band.q = i16(swap16(u16(band.q)));
            }
        if (!isPreset)
        {
            instance.sound.tuning = swap16(instance.sound.tuning);
            instance.sound.value2 = swap16(instance.sound.value2);
        }
        // Clearing the mark keeps a second pass over the same record from swapping the bytes back.
        p.endian = 0;
    }
    // Must follow the byte swap, since p.version is used when savedWithVersion is 0. Later version
    // tests on the stored sound use this value.
    const u32 storedVersion = savedWithVersion != 0 ? savedWithVersion : p.version;

    // Clamped first because the next step may copy it: with voices at 0 and 250 here, the preset
    // gets 100 voices. Zero voices must be tested before the clamp, which would turn it into 1.
    instance.sound.value2 = u16(clampPolyphony(instance.sound.value2));
    if (p.properties.voices == 0)
        p.properties.voices = instance.sound.value2;
    p.properties.voices = u16(clampPolyphony(p.properties.voices));

    if (!isPreset && p.version <= 2999)
    {
        // No old skin is known to this program any more: the old entry moves over unchanged.
        auto* ui = reinterpret_cast<char*>(&instance.ui);
        // The old entry has to move before its place is overwritten with "---".
        std::memmove(ui + 64, ui, 64);
        copyStringZeroed(ui, "---", 64);
    }

    convertOscillatorNames();
    for (auto& n : p.oscNames)
    {
        const auto name = text(n.name);
        // Text after the four characters of the prefix must be a shape the generator accepts;
        // otherwise the slot falls back to the empty "OSC/".
        if (name.startsWith("osc/") && !name.equalsIgnoreCase("osc/") && !isShapeName(name.substring(4)))
            setText(n.name, "OSC/");
    }

    // Unused slots are reset before the loads are counted and the generators built, so names left
    // in them play no part in either.
    const auto unused = getUnusedOscillators(p);
    for (const int i : unused)
    {
        setOscillatorDefaults(p.osc[i]);
        std::memset(p.oscNames[i].name, 0, sizeof(p.oscNames[i].name));
        copyStringZeroed(p.oscNames[i].name, "OSC/", sizeof(p.oscNames[i].name));
    }

    int loads = 0;
    for (auto& n : p.oscNames)
    {
        const auto name = text(n.name);
        const int slash = name.indexOfChar('/');
        // Nothing after the slash, or a dash, marks an empty slot: "Abc/---" and the bare "OSC/"
        // set above both become "Rom/". A name without a slash is left alone.
        if (slash >= 0 && (slash + 1 >= name.length() || name[slash + 1] == '-'))
            setText(n.name, "Rom/");
        // The field is read again because the name taken above may just have been replaced.
        if (namesContent(text(n.name)))
            ++loads;
    }
    // Published once: the editor's header shows progress against it while the loads run.
    sampleLoadTotal.store(loads, std::memory_order_relaxed);

    // All slots are released in a loop of their own, so no new generator is created while another
    // slot still waits for its release.
    for (int i = 0; i < kNumOscillators; ++i)
        releaseOscillatorSample(i);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        createOscillatorGenerators(i);
        auto& slot = oscillators[i];
        // Only a slot with generators names content: an empty "OSC/" slot must stay unplayable.
        if (slot.sampleName[0] == 0 && slot.generatorCount() > 0 && !text(p.oscNames[i].name).equalsIgnoreCase("Rom/"))
            copyStringZeroed(slot.sampleName, p.oscNames[i].name, ORVEL_OSCILLATOR::kNameSize);
    }

    int enabledLayers = 0;
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layers[l];
        bool anySource = false;
        for (int i = 0; i < kNumOscillators; ++i)
        {
            // Needs the generators from the loop above. A layer with sources 3 and 5, where slot 5
            // has neither a name nor generators, keeps only 3; a layer losing its last source is
            // switched off below and not counted as enabled.
            if (oscillators[i].sampleName[0] == 0 && oscillators[i].generatorCount() == 0)
                layer.sourceOsc.oscillators[i] = 0;
            anySource = anySource || layer.sourceOsc.oscillators[i] != 0;
        }
        if (layer.properties.name[0] == 0)
            setText(layer.properties.name, "layer" + juce::String(l + 1));
        if (!anySource)
            layer.properties.enable = 0;
        else if (layer.properties.enable != 0)
            ++enabledLayers;
    }

    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto* o = bytesOf(&p.osc[i]);
        if (storedVersion < kSampleSettingVersion && o[53] >= 2)
            o[53] = o[54] = 0;
        if (p.osc[i].bpm == 0)
            p.osc[i].bpm = 100;
        // The generators are new and take the play mode from the record here. The byte is read as
        // signed, so 0xFF becomes -1. A slot may lack either generator.
        for (auto* g : {oscillators[i].sampleMain.get(), oscillators[i].sampleOctave.get()})
            if (g != nullptr)
                g->playMode = i32(i8(o[2]));
    }

    auto& props = p.properties;
    // The 12 bytes compared are the 11 letters and the terminator, so "LD Saw Init 2" counts as a
    // name of its own and is kept.
    if (props.oldName[0] != 0 && (props.name[0] == 0 || std::memcmp(props.name, "LD Saw Init", 12) == 0))
    {
        std::memset(props.name, 0, sizeof(props.name));
        std::memcpy(props.name, props.oldName, strnlen(props.oldName, sizeof(props.oldName)));
        std::memset(props.oldName, 0, sizeof(props.oldName));
    }

    runVersionChain(isPreset, i32(storedVersion));

    // Group names such as "layer2" become "fxgrp2", the prefix by which the naming step further
    // down recognizes a default name.
    for (auto& group : p.fxGroups)
    {
        replaceIn(group.chain.reverb.type, "black hole", "singularity");
        replaceIn(group.properties.name, "layer", "fxgrp");
    }

    auto& main = p.fxGroups[kNumFxGroups - 1];
    if (isPreset && previous != nullptr)
        keepLockedParts(*previous);

    auto& impulse = main.chain.impulse;
    // Comes after the locks, so an impulse kept from the previous preset also gets these defaults
    // if it has no name. The envelope words are copied as raw bits, without conversion to float.
    if (impulse.name[0] == 0)
    {
        static constexpr u32 kEnvelope[8] = {0x3C000219, 0x3F7DEBD9, 0, 0x3F800000, 0x3F800000, 0, 0xC0971C71, 0xC13AAAAA};
        auto* b = bytesOf(&impulse);
        copyStringZeroed(impulse.name, "Synth Verb 1", sizeof(impulse.name));
        b[33] = 0x7F;
        b[34] = 0x19;
        b[38] = 127;
        std::memcpy(b + 44, kEnvelope, sizeof(kEnvelope));
        std::memset(b + 76, 0, 4);
        const u16 hundred = 100;
        std::memcpy(b + 80, &hundred, 2);
        b[84] = 0;
    }

    for (auto& group : p.fxGroups)
    {
        auto& chain = group.chain;
        // Bytes above 3 count as 3, so an unknown delay mode becomes "pingpong"; an unknown reverb
        // type becomes "room".
        if (chain.delay.mode[0] == 0)
            setText(chain.delay.mode, kDelayModes[std::min<int>(bytesOf(&chain.delay)[1], 3)]);
        if (chain.reverb.type[0] == 0)
        {
            const int type = bytesOf(&chain.reverb)[1];
            setText(chain.reverb.type, type < 3 ? kReverbTypes[type] : "room");
            // The pre-delay is derived only for a reverb without a type name and grows with the
            // square of the size: 100 gives 10000 * 0.062, cut to 620. A named reverb keeps its
            // stored value.
            const f32 size = f32(i8(bytesOf(&chain.reverb)[4]));
            chain.reverb.preDelay = i16(i32(size * size * 0.062000126f));
        }
        // A type byte without a name keeps the filter empty-named rather than guessing one.
        const int filterType = bytesOf(&chain.filter)[1];
        if (chain.filter.type[0] == 0 && filterType < 12)
            setText(chain.filter.type, kFilterTypes[filterType]);
    }

    // A preset without key zones gets one, and each layer is pointed at index 0, so none keeps an
    // index into the list that was empty.
    if (p.keyZones.count == 0)
    {
        auto* z = bytesOf(&p.keyZones);
        z[0] = 1;
        z[1] = 1;
        z[2] = 0;
        z[3] = 127;
        for (auto& layer : p.layers)
            layer.keyZone = 0;
    }

    repairPatternSettings();

    for (auto& group : p.fxGroups)
        for (auto& slot : group.chain.inserts)
        {
            auto* b4 = reinterpret_cast<i8*>(&slot.types[4]);
            // Compared as unsigned, so a byte of 200 becomes 127. The signed comparison with 0
            // further down would turn the same byte, read as -56, into 0.
            b4[0] = i8(std::min<u8>(u8(b4[0]), 127));
            b4[1] = i8(std::min<u8>(u8(b4[1]), 127));
            for (int k = 2; k <= 5; ++k)
                b4[k] = std::max<i8>(b4[k], 0);
            auto* b6 = reinterpret_cast<i8*>(&slot.types[6]);
            b6[0] = i8(std::min<u8>(u8(b6[0]), 127));
            b6[1] = i8(std::min<u8>(u8(b6[1]), 127));
            // Indices 3 and 7 are left out because they have ranges of their own: 3 must lie
            // within 1 to 16, and 7 may be negative, with -128 raised to -127.
            for (int k : {2, 4, 5, 6, 8})
                b6[k] = std::max<i8>(b6[k], 0);
            b6[3] = std::clamp<i8>(b6[3], 1, 16);
            b6[7] = std::max<i8>(b6[7], -127);
        }

    const auto& sources = sharedTables().modSourceNames;
    for (auto& slot : p.modMatrix)
    {
        // A known source leaves the slot untouched. Any other slot is emptied where it stands, so
        // the remaining slots keep their positions.
        if (slot.src != -1 && sources.count(slot.src) != 0)
            continue;
        Logging::logMessage(juce::String::formatted("MODMATRIX_SLOT.src is invalid: %d", int(slot.src)), LogLevel::error);
        auto* b = bytesOf(&slot);
        std::memset(b, 0, 4);
        copyStringZeroed(slot.destination, "---", sizeof(slot.destination));
        const u32 one = 1;
        std::memcpy(b + 20, &one, 4);
    }
    bytesOf(&instance.retroLibrarian)[0] = 28;

    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& group = p.fxGroups[g];
        if (group.properties.name[0] == 0)
            setText(group.properties.name, g == kNumFxGroups - 1 ? juce::String("main") : "fxgrp" + juce::String(g + 1));
        // The main group is exempt. Another active group stays on only if an enabled layer feeds
        // it, which is why the layers' enables are settled earlier.
        if (g == kNumFxGroups - 1 || group.properties.active == 0)
            continue;
        bool fed = false;
        for (const auto& layer : p.layers)
            fed = fed || (layer.properties.enable != 0 && layer.properties.fxGroup == g);
        if (!fed)
            group.properties.active = 0;
    }

    if (asyncPresetIO != nullptr && layerNames != nullptr && !keepingLayerNames)
        nameLayers(p, asyncPresetIO->getPresetPath(), asyncPresetIO->getRelativePresetPath(),
                   storedVersion < kLayerNamesVersion, *layerNames);

    // Follows nameLayers so that names from the keywords and the table are covered too, and
    // precedes the comparison of layer names below.
    for (auto& layer : p.layers)
        replaceIn(layer.properties.name, "percussions", "percussion");
    for (auto& group : p.fxGroups)
        replaceIn(group.properties.name, "percussions", "percussion");

    // A group with a default name takes the name its enabled layers share: "bass" and "bass" give
    // "bass", while "bass" and "lead" leave "fxgrp1" in place.
    for (int g = 0; g < kNumFxGroups - 1; ++g)
    {
        auto& group = p.fxGroups[g];
        if (group.properties.active == 0 || !text(group.properties.name).startsWith("fxgrp"))
            continue;
        juce::String shared;
        bool same = true, any = false;
        for (const auto& layer : p.layers)
        {
            if (layer.properties.enable == 0 || layer.properties.fxGroup != g)
                continue;
            const auto name = text(layer.properties.name);
            // The first layer found has nothing to be compared with, so this must run before any
            // is set.
            same = same && (!any || name == shared);
            shared = name;
            any = true;
        }
        if (any && same)
            setText(group.properties.name, shared);
    }

    // With a single enabled layer its portamento moves up to the preset. If the preset's own is
    // already on, that one wins, and the layer's is switched off either way.
    if (enabledLayers == 1)
        for (auto& layer : p.layers)
            if (layer.properties.enable != 0 && layer.portamento.enable != 0)
            {
                if (p.portamento.enable == 0)
                    p.portamento = layer.portamento;
                layer.portamento.enable = 0;
            }

    if (!isPreset)
        setTuningTable(instance.microtuning.name[0] != 0 ? instance.microtuning.notes : nullptr);

    bool impulseOn = false;
    for (const auto& group : p.fxGroups)
        impulseOn = impulseOn || group.chain.impulse.enable != 0;
    // Batch mode skips all loading. Otherwise an enabled impulse alone is enough to enter, without
    // a thread pool being created.
    if (!batchMode && (loads > 0 || impulseOn))
    {
        if (loads > 0)
        {
            // JUCE names the pool's threads "Pool"; each job names its thread "LoadNewSamples".
            juce::ThreadPool pool(juce::SystemStats::getNumCpus(), 0, juce::Thread::Priority::low);
            // Null when the caller is not a JUCE thread, hence the test before it is asked for a
            // stop request.
            auto* applying = juce::Thread::getCurrentThread();
            ++samplePoolsCreated;
            for (int i = 0; i < kNumOscillators; ++i)
                if (namesContent(text(p.oscNames[i].name)) && oscillators[i].generatorCount() > 0
                    && prepareOscillatorSample(i, p.oscNames[i].name) && sampleLoaders != nullptr)
                    if (auto job = sampleLoaders->createLoader(*this, i, text(p.oscNames[i].name)))
                        pool.addJob(job.release(), true);
            // Waits without spinning; a stop request of the preset thread cancels what has not finished.
            while (pool.getNumJobs() > 0)
            {
                const bool stop = applying != nullptr && applying->threadShouldExit();
                if (stop || (sampleLoadCancelled && sampleLoadCancelled()))
                {
                    // Interrupts running jobs and waits for them without a time limit, so none is
                    // still working on this engine when the steps below begin.
                    pool.removeAllJobs(true, -1);
                    break;
                }
                juce::Thread::sleep(20);
            }
        }
        shareLoadedSamples();
        resetVariationCounters();
        for (int g = 0; g < kNumFxChains; ++g)
            if (p.fxGroups[g].chain.impulse.enable != 0)
                fxChains[g].loadImpulse(p.fxGroups[g].chain.impulse, impulsesFolder, getInternalRate());
    }
    // Overwrites the version kept in the properties only now, after the version-dependent steps.
    p.properties.version = p.version;
    sanitizePreset();
    rebuildControllerMap(false);
    OSHelpers::FX::updateGlitchPatterns(*this);
}

// Gives the folder of the first slot whose content lies outside the four listed folders: "Abc/Pad
// 1" yields "Abc". Further expansions are not reported, and the result is empty when there is
// none. It reads the engine's slots, so it reflects the sound last applied.
juce::String OS::getRequiredExpansionName() const
{
    for (const auto& slot : oscillators)
    {
        const auto name = textFromField(slot.sampleName, sizeof(slot.sampleName));
        const int slash = name.indexOfChar('/');
        if (slash < 0)
            continue;
        const auto folder = name.substring(0, slash + 1);
        if (folder.equalsIgnoreCase("osc/") || folder.equalsIgnoreCase("rom/") || folder.equalsIgnoreCase("romext/")
            || folder.equalsIgnoreCase("rom5/"))
            continue;
        return folder.dropLastCharacters(1);
    }
    return {};
}
