/*
 * Edits one preset in place through a fixed sequence of rules for effects, modulation slots,
 * oscillators, layers and FX groups. The optimize option decides whether findings such as muted
 * layers are repaired or only logged, while some edits, such as the author, the main EQ bands and
 * unused oscillators, don't depend on it. The order matters because removals cascade: a removed
 * oscillator can orphan a layer, and a removed layer can orphan an FX group. Sample references
 * come last, and a failure there turns the result into an error.
 */
#include "tools/PresetFixer.h"

#include "dsp/effects/FXId.h"
#include "engine/EffectMixInfo.h"
#include "engine/OSHelpersFX.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"
#include "tools/ExpansionProcessing.h"
#include "tools/SampleRehoming.h"

#include <cstring>

namespace Tarq::Tools
{
namespace
{
template <std::size_t N>
juce::String text(const char (&field)[N])
{
    return textFromField(field, N);
}

// A leading dash marks an unassigned name, matching the "---" that the reset functions write. An
// empty field is rejected too.
template <std::size_t N>
bool validName(const char (&field)[N])
{
    return field[0] != 0 && field[0] != '-';
}

juce::String named(const juce::String& kind, int index, const juce::String& name)
{
    return kind + juce::String(index) + " '" + name + "'";
}

// Neither enable nor depth is looked at, so a switched-off slot still counts as use and protects
// its target.
bool usedInMainMatrix(const OS_PRESET& p, const juce::String& destination)
{
    for (const auto& slot : p.modMatrix)
        if (text(slot.destination).equalsIgnoreCase(destination))
            return true;
    return false;
}

// Extends the search to the slots of the FX groups and layers. The same spelling is looked for in
// all three places, without a group prefix.
bool usedAnywhere(const OS_PRESET& p, const juce::String& destination)
{
    if (usedInMainMatrix(p, destination))
        return true;
    for (const auto& group : p.fxGroups)
        for (const auto& slot : group.modSlots)
            if (text(slot.destination).equalsIgnoreCase(destination))
                return true;
    for (const auto& layer : p.layers)
        for (const auto& slot : layer.modMatrix)
            if (text(slot.destination).equalsIgnoreCase(destination))
                return true;
    return false;
}

// A blank slot stays enabled, so enable alone doesn't tell whether a slot is in use; the source,
// destination and depth have to be tested as well.
void resetMainSlot(MODMATRIX_SLOT& slot)
{
    std::memset(&slot, 0, sizeof(slot));
    copyStringZeroed(slot.destination, "---", i32(sizeof(slot.destination)));
    slot.enable = 1;
}

void resetFuncSlot(FUNCMATRIX_SLOT& slot)
{
    std::memset(&slot, 0, sizeof(slot));
    copyStringZeroed(slot.inputA, "---", i32(sizeof(slot.inputA)));
    copyStringZeroed(slot.inputB, "---", i32(sizeof(slot.inputB)));
    slot.enable = 1;
}

// Moves the slots that pass the test to the front in their order and resets the rest.
template <typename Slot, std::size_t N, typename Keep, typename Reset>
void compact(Slot (&slots)[N], Keep keep, Reset reset)
{
    // The write position never passes the read position, so no slot is overwritten before it has
    // been tested. With slots A, blank, B, blank the result is A, B and two reset slots.
    std::size_t next = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (keep(slots[i]))
        {
            if (next != i)
                slots[next] = slots[i];
            ++next;
        }
    for (; next < N; ++next)
        reset(slots[next]);
}

bool keepModSlot(const MODMATRIX2_SLOT& s)
{
    return s.enable != 0 && validName(s.source) && validName(s.destination) && s.depth != 0;
}

// Clearing the flag in the layers matters as much as resetting the slot: the orphan test for
// layers reads these flags, so oscillators must be removed before that test runs.
void removeOscillator(OS_PRESET& p, int o)
{
    setOscillatorSlotDefaults(p, o);
    for (auto& layer : p.layers)
        layer.sourceOsc.oscillators[o] = 0;
}

// The chain stores effects as fixed-length names, so an entry has to be translated before its
// enable byte can be found.
int chainId(const FX_CHAIN_PROP& prop, int entry)
{
    return FXId::fromName(prop.entries[entry], kChainEntryLength);
}

// Goes through all effect ids, whether or not the chain lists them, which is why the caller tests
// the chain's count as well.
bool anyEffectOn(FX_CHAIN_PRESET& chain)
{
    for (int id = 0; id < FXId::kCount; ++id)
        if (const auto* on = FXId::enableByte(chain, id); on != nullptr && *on != 0)
            return true;
    return false;
}

} // namespace

Preset_Processor::ProcessResult fixExpansionPreset(const juce::File&, OS_PRESET& p, ExpansionRunContext& context)
{
    const auto& o = context.options;
    // In the rules below that check it, this flag chooses between a repair logged as info and a
    // bare warning or error that leaves the data alone.
    const bool fix = o.optimize;
    const auto log = [](const juce::String& message, LogLevel level) { Logging::logMessage(message, level); };
    // Reads the group's name at the time of the call, so a message has to be built before the
    // group is reset.
    const auto groupName = [&p](int g) { return named("FXGroup ", g, text(p.fxGroups[g].properties.name)); };

    // 1. Author.
    if (o.overwriteAuthor && o.author.isNotEmpty())
        copyStringZeroed(p.properties.author, o.author.toRawUTF8(), 15);

    // 2. Effects that pass only their dry signal.
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        // An effect may look inaudible yet be opened by modulation, so it stays if its dry, wet or
        // mix control is a target. The group's own slots use the bare control name, while the main
        // matrix adds a prefix: "x1" for group 0, "x3" for group 2 and "xM" for the main group.
        auto& group = p.fxGroups[g];
        const auto prefix = g == kMainFxGroup ? juce::String("xM") : "x" + juce::String(g + 1);
        // The count comes from the preset, so the second bound keeps the index inside the entry
        // array.
        for (int e = 0; e < group.chain.prop.count && e < kMaxChainEntries; ++e)
        {
            const int id = chainId(group.chain.prop, e);
            auto* on = FXId::enableByte(group.chain, id);
            const auto info = EffectMixInfo::of(group, id);
            if (on == nullptr || *on == 0 || !info.inaudible)
                continue;
            bool modulated = false;
            // Empty control names are skipped because they would match any slot whose destination
            // is empty, and the effect would wrongly count as modulated.
            for (const auto& name : {info.dry, info.wet, info.mix})
                if (name.isNotEmpty())
                {
                    for (const auto& slot : group.modSlots)
                        modulated = modulated || text(slot.destination).equalsIgnoreCase(name);
                    modulated = modulated || usedInMainMatrix(p, prefix + name);
                }
            if (modulated)
                continue;
            const auto slotName = textFromField(group.chain.prop.entries[e], kChainEntryLength);
            // Only the enable byte is cleared here. The entry leaves the chain in step 5, so this
            // loop never runs over a list that is shrinking.
            if (fix)
            {
                *on = 0;
                log(groupName(g) + " has '" + slotName + "' with DRY SIGNAL ONLY and will be removed!", LogLevel::info);
            }
            else
                log(groupName(g) + " has '" + slotName + "' with dry signal only!", LogLevel::warn);
        }
    }

    // 3. Followers that feed nothing.
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& chain = p.fxGroups[g].chain;
        for (int e = 0; e < chain.prop.count && e < kMaxChainEntries; ++e)
        {
            auto* on = FXId::enableByte(chain, chainId(chain.prop, e));
            if (chainId(chain.prop, e) != FXId::kFollower || on == nullptr || *on == 0)
                continue;
            bool used = false;
            // In the main matrix the follower of group g is source 28 + g, so group 2 is looked up
            // as source 30. Only this matrix is searched.
            for (const auto& slot : p.modMatrix)
                used = used || slot.src == 28 + g;
            if (used)
                continue;
            if (fix)
            {
                *on = 0;
                log(groupName(g) + " has FOLLOWER which is not used as mod source and will be removed!", LogLevel::info);
            }
            else
                log(groupName(g) + " has FOLLOWER which is not used as mod source!", LogLevel::warn);
        }
    }

    // 4. Main-chain EQ bands.
    for (int b = 0; b < 4; ++b)
    {
        auto& band = p.mainFxGroup().chain.eqBands[b];
        if (band.enable == 0)
            continue;
        // A band of type 8 is switched off and set to type 5 whatever its gain. Types 5 to 7 are
        // switched off only at zero gain, and only if no main slot targets that gain; the target
        // name counts from one, so band 0 is "eq1Gn".
        if (band.type == 8)
        {
            band.enable = 0;
            band.type = 5;
        }
        else if (band.type >= 5 && band.type <= 7 && band.gain == 0
                 && !usedInMainMatrix(p, juce::String::formatted("eq%dGn", b + 1)))
            band.enable = 0;
    }

    // 5. Clean-up of chains and modulation lists.
    if (fix)
    {
        for (auto& group : p.fxGroups)
        {
            // Walks effect ids rather than chain positions, so removing an entry can't make the
            // loop miss the one that moves up into its place. This also removes effects that were
            // already off before steps 2 and 3.
            for (int id = 0; id < FXId::kCount; ++id)
                if (const auto* on = FXId::enableByte(group.chain, id);
                    on != nullptr && *on == 0 && OSHelpers::FX::isInChain(group.chain, id))
                    OSHelpers::FX::removeFromChain(group.chain.prop, id);
        }
        // The compaction follows steps 2 to 4 because those count disabled slots as use; clearing
        // the slots earlier would change what they find.
        compact(p.modMatrix,
                [](const MODMATRIX_SLOT& s) { return s.enable != 0 && s.src != 0 && validName(s.destination) && s.depth != 0; },
                resetMainSlot);
        for (auto& layer : p.layers)
        {
            compact(layer.funcMatrix,
                    [](const FUNCMATRIX_SLOT& s) { return s.enable != 0 && validName(s.inputA) && validName(s.inputB); },
                    resetFuncSlot);
            compact(layer.modMatrix, keepModSlot, setModSlotDefaults);
        }
        for (auto& group : p.fxGroups)
            compact(group.modSlots, keepModSlot, setModSlotDefaults);
        // Both structures are handled as raw bytes: byte 0 is the enable flag, and a disabled one
        // ends up enabled with the other eight bytes zero. This relies on the flag being the first
        // member and on each structure being at least nine bytes long.
        for (auto* mod : {reinterpret_cast<u8*>(&p.ampMod), reinterpret_cast<u8*>(&p.filterMod)})
            if (mod[0] == 0)
            {
                std::memset(mod, 0, 9);
                mod[0] = 1;
            }
    }

    // 6. Unused oscillators.
    for (const int slot : getUnusedOscillators(p))
        removeOscillator(p, slot);

    // 7 and 8. Muted and soloed oscillators.
    bool anySolo = false;
    for (const int slot : getUsedOscillators(p))
    {
        anySolo = anySolo || p.osc[slot].solo != 0;
        if (p.osc[slot].mute == 0)
            continue;
        const auto label = named("Oscillator ", slot, text(p.oscNames[slot].name));
        if (fix)
        {
            log(label + " was removed because it was MUTED!", LogLevel::info);
            removeOscillator(p, slot);
        }
        else
            log(label + " is MUTED!", LogLevel::error);
    }
    if (anySolo)
    {
        // When fixing, the oscillators without solo are removed, so what remains is what solo let
        // through.
        if (!fix)
            log("Some oscillators are SOLOED!", LogLevel::error);
        else
            for (const int slot : getUsedOscillators(p))
                if (p.osc[slot].solo == 0)
                {
                    log(named("Oscillator ", slot, text(p.oscNames[slot].name))
                            + " was removed because another oscillator is SOLOED!",
                        LogLevel::info);
                    removeOscillator(p, slot);
                }
    }

    // 9 to 13. Layers.
    for (int n = 0; n < kNumLayers; ++n)
        if (p.layers[n].properties.enable == 0)
            p.layerSoloMask &= ~(1u << n);
    // Shared by the layer rules. The label is built before the reset so that the message shows the
    // layer's own name. The finding text is used only when reporting and the reason only when
    // fixing.
    const auto layerRule = [&](int n, const char* finding, const char* reason) {
        const auto label = named("Layer ", n, text(p.layers[n].properties.name));
        if (fix)
        {
            log(label + " was removed because " + reason, LogLevel::info);
            setLayerDefaults(p.layers[n]);
        }
        else
            log(label + finding, LogLevel::error);
    };
    for (int n = 0; n < kNumLayers; ++n)
        if (p.layers[n].properties.enable != 0 && p.layers[n].properties.mute != 0)
            layerRule(n, " is MUTED!", "it was MUTED!");
    for (int n = 0; n < kNumLayers; ++n)
    {
        // A layer is orphaned when none of its oscillator flags is set, which includes layers that
        // lost their last oscillator to the removals above.
        const auto& layer = p.layers[n];
        bool any = false;
        for (const auto flag : layer.sourceOsc.oscillators)
            any = any || flag != 0;
        if (layer.properties.enable != 0 && !any)
            layerRule(n, " is ORPHANED!", "it was ORPHANED!");
    }
    // The bits of layers that were disabled on entry have been cleared by now; otherwise a stale
    // bit would have every enabled layer without solo removed. With a mask of binary 010, layer 1
    // stays and the other enabled layers go.
    if (p.layerSoloMask != 0)
    {
        if (!fix)
            log("Some layers are SOLOED!", LogLevel::error);
        else
        {
            for (int n = 0; n < kNumLayers; ++n)
                if (p.layers[n].properties.enable != 0 && (p.layerSoloMask & (1u << n)) == 0)
                    layerRule(n, "", "another layer is SOLOED!");
            // The solo has been made permanent by the removals, so the mask is no longer needed.
            p.layerSoloMask = 0;
        }
    }
    bool anyLayer = false;
    for (const auto& layer : p.layers)
        anyLayer = anyLayer || layer.properties.enable != 0;
    // This is only reported; the preset still goes through the remaining steps and the return
    // value is unaffected.
    if (!anyLayer)
        log("No active layers left!", LogLevel::error);

    // 14 and 15. Empty and orphaned FX groups.
    for (int g = 0; g < kMainFxGroup; ++g)
    {
        auto& group = p.fxGroups[g];
        if (group.properties.active == 0)
            continue;
        // A held chain counts as bypassed, an empty one has no entries, and one with all its
        // effects off has nothing to process.
        if (group.chain.prop.hold != 0 || group.chain.prop.count <= 0 || !anyEffectOn(group.chain))
        {
            if (fix)
            {
                log(groupName(g) + " was removed because it was EMPTY OR BYPASSED!", LogLevel::info);
                setFxGroupDefaults(group);
                // Layers sent to the removed group are rerouted to the main group, enabled or not,
                // so that none keeps pointing at a group that was reset.
                for (auto& layer : p.layers)
                    if (layer.properties.fxGroup == g)
                        layer.properties.fxGroup = i8(kMainFxGroup);
            }
            else
                log(groupName(g) + " is EMPTY!", LogLevel::error);
        }
    }
    for (int g = 0; g < kMainFxGroup; ++g)
    {
        // Only enabled layers count as senders, so this has to run after the layer rules.
        bool sent = false;
        for (const auto& layer : p.layers)
            sent = sent || (layer.properties.enable != 0 && layer.properties.fxGroup == g);
        if (p.fxGroups[g].properties.active == 0 || sent)
            continue;
        if (fix)
        {
            log(groupName(g) + " was removed because it was ORPHANED!", LogLevel::info);
            setFxGroupDefaults(p.fxGroups[g]);
        }
        else
            log(groupName(g) + " is ORPHANED!", LogLevel::error);
    }

    // 16. Main chain off.
    auto& main = p.mainFxGroup();
    if (main.properties.active == 0 || main.chain.prop.hold != 0)
    {
        if (fix)
        {
            // The active flag is set after the reset because the main group has to stay on
            // whatever the defaults contain.
            setFxGroupDefaults(main);
            main.properties.active = 1;
            log("MAIN FXGroup was DISABLED OR BYPASSED! Reset to default!", LogLevel::info);
        }
        else
            log("MAIN FXGroup is DISABLED OR BYPASSED!", LogLevel::error);
    }

    // 17 to 19. Puncher-style phasers, tools first, square impulse envelopes.
    bool anyGroupOn = false;
    for (int g = 0; g < kMainFxGroup; ++g)
        anyGroupOn = anyGroupOn || p.fxGroups[g].properties.active != 0;
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& chain = p.fxGroups[g].chain;
        for (auto& slot : chain.inserts)
        {
            // The test matches one exact setting of a type 6 insert: values 0, 6 and 7 at zero and
            // value 1 at 127. Any other phaser is left as it is.
            const auto* phaser = slot.types[6].values;
            if (slot.prop.enable == 0 || slot.prop.type != 6 || phaser[0] != 0 || phaser[1] != 127 || phaser[6] != 0
                || phaser[7] != 0)
                continue;
            if (fix)
            {
                // The pointer above looks into the slot that is about to be initialised, so value
                // 3 is saved first. It becomes value 2 of the new type 29 effect.
                const auto depth = phaser[3];
                initInsertFxSlot(slot);
                slot.prop.enable = 1;
                slot.prop.type = 29;
                slot.types[29].values[2] = depth;
                log(groupName(g) + " analog phaser was replaced with PUNCHER!", LogLevel::info);
            }
            else
                log(groupName(g) + " has PUNCHER style analog phaser!", LogLevel::warn);
        }
        if (chain.prop.count >= 1)
        {
            // A negative slot means the first entry isn't an insert effect. Modulation names count
            // from one, so slot 0 is checked as "tol1Gn" and "tol1Pan". On the main group the hint
            // is dropped if another group is active. It stays a warning even when fixing.
            const int slot = FXId::insertSlot(chainId(chain.prop, 0));
            if (slot >= 0 && chain.inserts[slot].prop.enable != 0 && chain.inserts[slot].prop.type == 28
                && !usedAnywhere(p, juce::String::formatted("tol%dGn", slot + 1))
                && !usedAnywhere(p, juce::String::formatted("tol%dPan", slot + 1)) && (g != kMainFxGroup || !anyGroupOn))
                log(groupName(g) + " has unmodulated TOOL as first effect! Try boosting the layer / osc instead!",
                    LogLevel::warn);
        }
        auto& impulse = chain.impulse;
        // Takes positions counted from one, so env(1) reads envelope[0] and env(5) reads
        // envelope[4].
        const auto env = [&impulse](int value) { return float(impulse.envelope[value - 1]); };
        if (impulse.enable != 0 && impulse.envelopeOn != 0 && env(1) <= 0.015f && env(2) >= 0.985f && env(4) >= 0.99f
            && env(5) >= 0.99f)
        {
            if (fix)
            {
                impulse.envelopeOn = 0;
                log(groupName(g) + " SQUARE envelope of IMPULSE has been disabled!", LogLevel::info);
            }
            else
                log(groupName(g) + " has IMPULSE with SQUARE envelope!", LogLevel::warn);
        }
    }

    // 21. Sample references.
    if (fix && !rehomeSampleReferences(p, context))
        return Preset_Processor::ProcessResult::Error;
    // With simulate on, the edits above have still been made to the preset in memory; only the
    // reported result differs. Otherwise Changed is returned even if no rule found anything.
    return o.simulate ? Preset_Processor::ProcessResult::Unchanged : Preset_Processor::ProcessResult::Changed;
}
} // namespace Tarq::Tools
