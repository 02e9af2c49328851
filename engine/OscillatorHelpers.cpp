/*
 * Changes and labels the oscillator slots of a preset, where a slot's kind in osc.type and its
 * "folder/sample" text in oscNames together say what it plays. Changes to a running engine go in
 * as a lambda through applyEdit or applyPickingEdit, which may run it at once or later on a load's
 * thread. The lambdas therefore read slot names, kinds and free slots when they run, while the
 * favourites and the shown sound are captured beforehand. A new name reaches the slot through
 * loadOscillatorSample. The label functions at the end only read the preset.
 */
#include "engine/OscillatorHelpers.h"
#include "foundation/TextUtilities.h"

#include "content/samples/OscillatorDropImport.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "foundation/SampleNameCache.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"

#include <cstring>
#include <memory>
#include <utility>

namespace Tarq::OscillatorHelpers
{
namespace
{
juce::String slotName(const OS_PRESET& preset, int slot)
{
    // The reference keeps the field's own type, so sizeof gives the full size of the field as the
    // reading limit. The slot is not checked here; callers pass one within 0..kNumOscillators - 1.
    const auto& field = preset.oscNames[slot].name;
    return textFromField(field, sizeof(field));
}

juce::StringArray favouriteExpansions(const OS& engine)
{
    // Returned by value, so an edit that runs later owns its list. Without preferences the list is
    // empty and the built-in packs are used.
    return engine.preferences != nullptr ? engine.preferences->favoriteEditorExpansions : juce::StringArray();
}

// The first favourite pack other than the virtual-analog folder, else the factory pack.
juce::String defaultExpansion(const juce::StringArray& favourites)
{
    // The list {"", "osc", "Pads"} gives "Pads": blanks are passed over, and "OSC" in any case is
    // the prefix of waveform names, not a sample pack.
    for (const auto& name : favourites)
        if (name.isNotEmpty() && !name.equalsIgnoreCase("OSC")) return name;
    return "ROM5";
}

// The pack a new wavetable slot starts in: the slot's own when it holds wavetables, else a favourite that does.
juce::String wavetableExpansion(const OS& engine, const juce::StringArray& favourites, const juce::String& name)
{
    // A name without a slash is taken whole as the pack, since JUCE returns the full string when
    // the separator is absent.
    const auto own = name.upToFirstOccurrenceOf("/", false, false);
    const auto& cache = engine.sampleNames;
    if (cache != nullptr && cache->hasAmpersandSamples(own)) return own;
    if (cache != nullptr)
        for (const auto& favourite : favourites)
            if (cache->hasAmpersandSamples(favourite)) return favourite;
    return "Rom4WT";
}
} // namespace

void setReleasedSlotRecord(OS_PRESET& preset, int slot) noexcept
{
    // The record is filled by byte offset, so these values depend on the exact layout of
    // OSC_PRESET. Moving or resizing a field means revising the table, and the highest offset, 92,
    // needs a record of at least 93 bytes.
    auto* osc = reinterpret_cast<u8*>(&preset.osc[slot]);
    std::memset(osc, 0, sizeof(OSC_PRESET));
    static constexpr std::pair<int, u8> kBytes[] = {{35, 0x64}, {40, 0x64}, {41, 0x01}, {43, 0x0c},
                                                    {44, 0x64}, {47, 0x7f}, {50, 0x01}, {51, 0x7f},
                                                    {57, 0x64}, {66, 0x64}, {82, 0x80}, {92, 0x01}};
    for (const auto& [offset, value] : kBytes)
        osc[offset] = value;
    auto& name = preset.oscNames[slot];
    // Clearing the whole field first also supplies the terminator, because the copy below writes
    // just the four characters of "OSC/".
    std::memset(&name, 0, sizeof(name));
    std::memcpy(&name, "OSC/", 4);
}

void removeUnusedOscillators(OS& engine)
{
    engine.applyEdit(
        [&engine]
        {
            // Looked up inside the edit, so that after a load it is the new sound's layers that
            // decide which slots are unused.
            const auto unused = getUnusedOscillators(engine.preset);
            for (int i = 0; i < unused.size(); ++i)
            {
                setReleasedSlotRecord(engine.preset, unused[i]);
                engine.releaseOscillatorSample(unused[i]);
            }
        });
}

namespace
{
// setOscillatorKind's work inside an edit that runs now or on a load's thread; the favourite packs are read on the
// caller's thread.
void putOscillatorKind(OS& engine, int slot, int kind, const juce::StringArray& favourites)
{
    auto& osc = engine.preset.osc[slot];
    auto& stored = engine.preset.oscNames[slot].name;
    // A separate string, not a view of the field, so the cases below can change it while the
    // stored name stays as it was until the load.
    juce::String name = textFromField(stored, sizeof(stored));
    // Both are cleared for whatever kind follows; the timestretch case alone sets them again, so
    // leaving that kind can't carry its settings along.
    osc.pitchOn = 0;
    osc.timestretchMode = 0;
    // A plain sample name survives a change between the sample-playing kinds; waveforms and wavetables do not.
    const bool ordinarySample = !name.startsWith("OSC") && !name.contains("/&");
    // "Pads/Kick" stays when a sample slot turns into a grain slot, while "OSC/BASIC_SAW" becomes
    // "ROM5/" if there is no usable favourite. A name ending in a slash picks a pack but no sample
    // in it.
    switch (kind)
    {
    case kOscVirtualAnalog: name = "OSC/BASIC_SAW"; break;
    case kOscSample:
    case kOscRetro:
    case kOscCloud:
    case kOscGrain:
        if (!ordinarySample) name = defaultExpansion(favourites) + "/";
        break;
    case kOscTimestretch:
        if (!ordinarySample) name = defaultExpansion(favourites) + "/";
        osc.pitchOn = 1;
        osc.timestretchMode = 3;
        break;
    // The old name goes in as well, so a slot playing "Pack/Kick" stays in "Pack" if the cache
    // finds wavetables there.
    case kOscWavetable: name = wavetableExpansion(engine, favourites, name) + "/"; break;
    case kOscFM: name.clear(); break;
    default: break;
    }
    // The range check comes before the narrowing cast: -1 would otherwise be stored as 255. A kind
    // outside the range leaves the type as it is.
    if (kind >= 0 && kind < kNumOscillatorTypes) osc.type = u8(kind);
    engine.loadOscillatorSample(slot, name.toRawUTF8());
}
} // namespace

void setOscillatorKind(OS& engine, int slot, int kind)
{
    // Checked before the edit is made, because putOscillatorKind indexes the records with the slot
    // unchecked.
    if (slot < 0 || slot >= kNumOscillators) return;
    // The preferences are the message thread's: read here, not where a load makes the edit.
    engine.applyEdit([&engine, slot, kind, favourites = favouriteExpansions(engine)]
                     { putOscillatorKind(engine, slot, kind, favourites); });
}

int addFreeSlot(OS& engine, int layer, int kind, std::function<void(int)> madeLater)
{
    // A bad layer is refused before any edit exists, so madeLater is not called for it.
    if (layer < 0 || layer >= kNumLayers) return -1;
    return engine.applyPickingEdit(
        [&engine, layer, kind, favourites = favouriteExpansions(engine)]
        {
            // The first slot no enabled layer plays now, in the sound a load may have left meanwhile.
            const auto unused = getUnusedOscillators(engine.preset);
            // Leaves before anything is changed, so a full preset stays untouched.
            if (unused.empty()) return -1;
            const int slot = unused[0];
            // The engine's own path starts a slot nobody played before from its defaults.
            engine.setLayerSourceOscillator(layer, slot, true);
            // Comes after the layer has taken the slot, so the kind is laid over the defaults that
            // step may write. A kind such as -1 keeps the slot as the engine started it.
            if (kind >= 0 && kind < kNumOscillatorTypes) putOscillatorKind(engine, slot, kind, favourites);
            return slot;
        },
        std::move(madeLater));
}

bool replaceSampleName(OS& engine, const juce::String& from, const juce::String& to)
{
    // Shared rather than a plain local, because the edit may run after this function has returned
    // and still has to write the flag.
    auto changed = std::make_shared<bool>(false);
    const bool now = engine.applyEdit(
        [&engine, from, to, changed]
        {
            // Goes through all slots without stopping at the first match, as several may play the
            // same sample. The comparison covers the whole "folder/sample" text and is
            // case-sensitive.
            for (int k = 0; k < kNumOscillators; ++k)
                if (slotName(engine.preset, k) == from)
                {
                    engine.loadOscillatorSample(k, to.toRawUTF8());
                    *changed = true;
                }
        });
    // The flag is read only if the edit ran now; a postponed edit may still be writing it on
    // another thread.
    return now && *changed;
}

namespace
{
// The samples of a folder the slot's kind plays: wavetables ("&" names) for a wavetable slot, the others for the
// rest; natural order.
juce::StringArray getFolderSamples(const OS& engine, int slot, const juce::String& folder)
{
    const auto& cache = engine.sampleNames;
    if (cache == nullptr || slot < 0 || slot >= kNumOscillators) return {};
    // Compared with each name's "&" test below, so one condition serves both ways: from "&Saw" and
    // "Kick", a wavetable slot gets "&Saw" and a slot of another kind gets "Kick".
    const bool wavetables = engine.preset.osc[slot].type == kOscWavetable;
    juce::StringArray list;
    for (const auto& name : cache->getSamples(folder))
        if (name.startsWith("&") == wavetables) list.add(name);
    // Natural order puts "Kick 2" before "Kick 10", and stepSample walks the list in this order.
    list.sortNatural();
    return list;
}
} // namespace

bool stepSample(OS& engine, int slot, int direction)
{
    if (slot < 0 || slot >= kNumOscillators || direction == 0) return false;
    // Shared with the edit, which can outlive this call.
    auto stepped = std::make_shared<bool>(false);
    const bool now = engine.applyEdit(
        [&engine, slot, direction, stepped]
        {
            // From the sample the slot plays when the edit runs, which a load may have replaced meanwhile.
            const auto name = slotName(engine.preset, slot);
            // Split at the last slash, so folders may be nested: "Pack/Drums/Kick" gives the
            // folder "Pack/Drums" and the sample "Kick".
            const auto folder = name.upToLastOccurrenceOf("/", false, false);
            const auto list = getFolderSamples(engine, slot, folder);
            if (list.isEmpty()) return;
            // This is -1 when the current sample is not in the list, for example when the name
            // ends in a slash; the step below allows for that.
            const int i = list.indexOf(name.fromLastOccurrenceOf("/", false, false));
            const int n = list.size();
            // With three samples, forward from 2 wraps to 0 and backward from 0 gives 3 - 1 = 2.
            // From -1, forward starts at 0 and backward at 2, so an unlisted sample leads to
            // either end of the list.
            const int chosen = direction > 0 ? (i + 1 < n ? i + 1 : 0) : ((i > 0 ? i : n) - 1);
            engine.loadOscillatorSample(slot, (folder + "/" + list[chosen]).toRawUTF8());
            *stepped = true;
        });
    return now && *stepped;
}

void resetOscillator(OS& engine, int slot)
{
    if (slot < 0 || slot >= kNumOscillators) return;
    // The shown sound is noted at the time of the call and compared when the edit runs, so a reset
    // meant for one sound is not applied to the next.
    engine.applyEdit(
        [&engine, slot, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            {
                // The inner braces limit the engine lock to writing the defaults; it is released
                // before the sample load starts.
                const ScopedCriticalRegion lock(engine.getEngineLock());
                setOscillatorDefaults(engine.preset.osc[slot]);
            }
            engine.loadOscillatorSample(slot, "OSC/BASIC_SAW");
        });
}

void putImportedSample(OS& engine, int slot, const juce::String& sampleName, int variationMode, bool wavetable,
                       std::shared_ptr<juce::String> replaced)
{
    if (slot < 0 || slot >= kNumOscillators) return;
    engine.applyEdit(
        [&engine, slot, sampleName, variationMode, wavetable, replaced]
        {
            // Must come before the load below, which gives the slot its new name;
            // takeBackImportedSample later relies on this text.
            if (replaced != nullptr) *replaced = slotName(engine.preset, slot);
            // The audio thread stays out until the record and its slot agree again.
            engine.suspendAndLock();
            // Resumes the engine however the edit ends. It is declared after the suspend, so it
            // runs just once the lock is held, and it outlasts the load and the update below.
            const juce::ScopeGuard resume{[&engine] { engine.unlockAndResume(); }};
            // The kind the slot has when the edit runs decides, not the one it had when the import began.
            auto& osc = engine.preset.osc[slot];
            // A wavetable import changes any slot that is not a wavetable one. Another import
            // leaves a kind that plays sample zones alone, so a slot already set up that way keeps
            // its kind.
            const bool retype =
                wavetable ? osc.type != kOscWavetable : !OscillatorDropImport::playsSampleZones(u8(osc.type));
            if (retype)
            {
                // As a change of kind leaves them (setOscillatorKind).
                osc.type = wavetable ? kOscWavetable : kOscSample;
                osc.pitchOn = 0;
                osc.timestretchMode = 0;
            }
            if (variationMode >= 0) osc.variation = i8(variationMode);
            engine.loadOscillatorSample(slot, sampleName.toRawUTF8());
            // Needed only when the kind changed, and done after the load while the audio thread is
            // still held off.
            if (retype) engine.updateFromPreset();
        });
}

void takeBackImportedSample(OS& engine, int slot, const juce::String& imported,
                            std::shared_ptr<const juce::String> replaced)
{
    if (slot < 0 || slot >= kNumOscillators || replaced == nullptr) return;
    engine.applyEdit(
        [&engine, slot, imported, replaced]
        {
            // An empty `replaced` means that the import's edit has not stored a name or that the
            // slot had none, so there is nothing to go back to. It is read here because that edit
            // may itself have been postponed.
            if (slotName(engine.preset, slot) != imported || replaced->isEmpty()) return;
            engine.loadOscillatorSample(slot, replaced->toRawUTF8());
        });
}

std::vector<FMOperatorPlacement> getFMAlgorithmLayout(int algorithm)
{
    // Each row lists entries 0 to 3, and an empty string marks an operator that feeds no other. In
    // row 0, entry 0 feeds "C" (entry 1), that feeds "B" (entry 2) and that feeds "A" (entry 3), a
    // single chain. Three letters are the limit, as "CBA" and its terminator fill feeds[4].
    static const FMOperatorPlacement kLayouts[11][4] = {
        {{1.5f, 0, "C"}, {1.5f, 1, "B"}, {1.5f, 2, "A"}, {1.5f, 3, ""}},
        {{2, 0.5f, "B"}, {1, 0.5f, "B"}, {1.5f, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{2, 1.5f, "A"}, {1, 0.5f, "B"}, {1, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{1.5f, 0.5f, "BC"}, {2, 1.5f, "A"}, {1, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{1.5f, 0.5f, "C"}, {1.5f, 1.5f, "AB"}, {1, 2.5f, ""}, {2, 2.5f, ""}},
        {{2, 0.5f, "C"}, {2, 1.5f, "B"}, {2, 2.5f, ""}, {1, 2.5f, ""}},
        {{2.5f, 1, "A"}, {1.5f, 1, "A"}, {0.5f, 1, "A"}, {1.5f, 2, ""}},
        {{2, 1, "C"}, {2, 2, ""}, {1, 1, "A"}, {1, 2, ""}},
        {{1.5f, 1, "CBA"}, {2.5f, 2, ""}, {1.5f, 2, ""}, {0.5f, 2, ""}},
        {{2.5f, 1, "C"}, {2.5f, 2, ""}, {1.5f, 2, ""}, {0.5f, 2, ""}},
        {{3, 1.5f, ""}, {2, 1.5f, ""}, {1, 1.5f, ""}, {0, 1.5f, ""}},
    };
    // The limit 10 is the last row of kLayouts and has to move along with the table.
    if (algorithm < 0 || algorithm > 10) return {};
    return {std::begin(kLayouts[algorithm]), std::end(kLayouts[algorithm])};
}
namespace
{
// Indexed by osc.type, so the order must follow the values of the kind constants.
constexpr const char* kIconNames[kNumOscillatorTypes] = {"va",    "sample", "ts", "wavetable",
                                                         "retro", "cloud",  "fm", "grain"};
} // namespace

juce::String getOscillatorTypeShortName(const OSC_PRESET& osc)
{
    // The leading :: picks the global function that takes the kind's number; without it, the
    // lookup would stop at the overload in this namespace.
    return juce::String(::getOscillatorTypeShortName(osc.type));
}

juce::String getOscillatorTypeIconName(const OSC_PRESET& osc)
{
    return osc.type < kNumOscillatorTypes ? juce::String(kIconNames[osc.type]) : juce::String();
}

juce::String getOscillatorButtonText(const OS_PRESET& preset, int slot)
{
    // An out-of-range slot is pulled to the nearest valid one, so -1 is labelled as slot 1.
    slot = juce::jlimit(0, kNumOscillators - 1, slot);
    return LayerHelpers::makeNumberedLabel(slot + 1, getOscillatorTypeShortName(preset.osc[slot]));
}

const std::array<VirtualAnalogShape, 10>& getVirtualAnalogShapes()
{
    // Static, so the returned reference stays valid. The names must match the text after "OSC/" in
    // a slot exactly, since getOscillatorDisplayName compares them whole.
    static const std::array<VirtualAnalogShape, 10> shapes{{{"NOISE_WHITE", "White Noise", "Noise"},
                                                            {"NOISE_BLUE", "Pitched Noise", "Noise"},
                                                            {"BASIC_SINE", "Sine", "Basic"},
                                                            {"BASIC_TRI", "Triangle", "Basic"},
                                                            {"BASIC_SAW", "Saw", "Basic"},
                                                            {"BASIC_SQR", "Square", "Basic"},
                                                            {"PWM_PULSE", "Pulse", "Morph"},
                                                            {"MORPH_TRISAW", "Triangle -> Saw", "Morph"},
                                                            {"MORPH_SAWSQR", "Saw -> Square", "Morph"},
                                                            {"POLYGONAL", "Polygonal", "Morph"}}};
    return shapes;
}

juce::String getOscillatorDisplayName(const OS_PRESET& preset, int slot)
{
    slot = juce::jlimit(0, kNumOscillators - 1, slot);
    const int kind = preset.osc[slot].type, n = slot + 1;
    const auto name = slotName(preset, slot);
    // Stops an unknown kind here, before the fallback at the end could label it.
    if (kind >= kNumOscillatorTypes) return {};
    if (kind == kOscVirtualAnalog)
    {
        for (const auto& shape : getVirtualAnalogShapes())
            if (name == "OSC/" + juce::String(shape.name)) return LayerHelpers::makeNumberedLabel(n, shape.displayName);
        return {};
    }
    if (kind == kOscFM) return LayerHelpers::makeNumberedLabel(n, "FM");
    if (name.containsChar('/'))
    {
        // Split at the first slash, unlike in stepSample, so "Pack/Drums/Kick" is shown as
        // "Drums/Kick". A bare "ROM5/" has no sample part and falls through to the kind's short
        // name.
        const auto expansion = name.upToFirstOccurrenceOf("/", false, false);
        auto sample = name.fromFirstOccurrenceOf("/", false, false);
        if (expansion.isNotEmpty() && sample.isNotEmpty())
        {
            // Wavetable names carry a leading marker and may name their source before an "&".
            if (kind == kOscWavetable)
            {
                // "Rom4WT/&Basic&Saw" arrives as "&Basic&Saw", loses its first character to become
                // "Basic&Saw", and ends as "Saw".
                sample = sample.substring(1);
                if (sample.containsChar('&')) sample = sample.fromFirstOccurrenceOf("&", false, false);
            }
            return LayerHelpers::makeNumberedLabel(n, sample);
        }
    }
    return LayerHelpers::makeNumberedLabel(n, getOscillatorTypeShortName(preset.osc[slot]));
}
} // namespace Tarq::OscillatorHelpers
