// Conversion steps of the 4.5 layout: effects move from the layers into FX groups, and the 4.5.x cleanups.
#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"
#include "state/conversion/ModSourceNames.h"
#include "state/records/PresetDefaults.h"
#include "tables/TableLog.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
// The packed form is (4 << 16) | (5 << 8) = 263424, so the plain numbers of earlier steps, 4000
// and 4080, compare as older.
constexpr i32 kVersion4_5_0 = version(4, 5, 0);
// The part of a layer that is replaced by defaults when the layer is off; bytes from this field
// onwards are kept.
constexpr int kLayerContentBytes = int(offsetof(LAY_PRESET, unused15065));

int clamp127(int v) noexcept
{
    return std::clamp(v, 0, 127);
}

// Envelopes of revision 0 and 1 get the note-length table and loop model of revision 2.
void upgradeEnvelope(::MULTISTAGE_ENV_PRESET& env) noexcept
{
    if (env.revision == 0)
    {
        env.revision = 1;
        if (env.sync == 1)
        {
            // Old positions over 24 note lengths; entry k of an old group is entry k + 2 of a new group of 10.
            float f = env.speed;
            // A NaN would survive the clamp and make the conversion to int undefined, so
            // non-finite values become 0 first.
            f = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
            // At f = 0.5 this gives 11, then 3 + 2 + 10 = 15 and a speed of 15/29. The small
            // subtraction keeps f = 1 at 23 instead of 24, which leads to 29 and a speed of
            // exactly 1.
            const int i = int((24.0f - 0.01f) * f);
            const int j = (i % 8) + 2 + 10 * (i / 8);
            env.speed = std::clamp(float(j) / 29.0f, 0.0f, 1.0f);
        }
    }
    // Not an else branch: an envelope that came in with revision 0 has just been raised to 1 and
    // goes through this part as well.
    if (env.revision == 1)
    {
        env.revision = 2;
        // A start of 255 meant "no loop". Such an envelope gets the full range from 0 to its last
        // point and its loop switch is left alone; a real start switches the loop on.
        if (static_cast<u8>(env.loopStart) == 255)
        {
            env.loopStart = 0;
            env.loopEnd = static_cast<u8>(env.pointCount - 1);
        }
        else
        {
            env.looped = 1;
        }
    }
}

// Before 4.5.0 a mode byte of n > 0 meant "on with mode n - 1".
template <typename Switch>
void splitSwitch(i8& mode, Switch& enable) noexcept
{
    // A stored 3 becomes on with mode 2; 0 and negative values become off with mode 0.
    const int c = mode;
    enable = c > 0 ? 1 : 0;
    mode = static_cast<i8>(c > 0 ? c - 1 : 0);
}

// Absolute range points {fade-in start, low, high, fade-out end} become {fade-in width, low, high, fade-out width}.
void convertRange(i8* r) noexcept
{
    // The four values are put in order before the widths are taken, so no width turns negative.
    // {10, 20, 100, 110} becomes {10, 20, 100, 10}, and a fade-in start above the low point gives
    // width 0.
    int a = r[0], b = r[1], c = r[2], d = r[3];
    if (c < b)
        std::swap(b, c);
    if (b < a)
        a = b;
    if (d < c)
        d = c;
    r[0] = static_cast<i8>(clamp127(b - a));
    r[1] = static_cast<i8>(b);
    r[2] = static_cast<i8>(c);
    r[3] = static_cast<i8>(clamp127(d - c));
}

bool isRange(const i8* r, int a, int b, int c, int d) noexcept
{
    return r[0] == a && r[1] == b && r[2] == c && r[3] == d;
}

void warnLfoEnvelope(int layer, int lfo, const char* what)
{
    TableLog::write(TableLog::kWarn, "layer " + juce::String(layer) + " lfo " + juce::String(lfo) + " uses " + what +
                                         " which is not supported in fx group lfos!");
}

void copyLayerLfo(const LFO_PRESET& from, FX_GROUP_LFO_PRESET& to, int layer, int lfo)
{
    to.shape = from.shape;
    to.sync = from.sync;
    to.trigger = from.trigger;
    to.offset = from.offset;
    to.granular = from.granularity;
    to.smooth = from.smoothing;
    // A group LFO has no separate amounts, so they are added to the base value: 100 + 50 is held
    // at 127.
    to.speed = static_cast<i8>(clamp127(from.speed + from.speedAmount));
    to.depth = static_cast<i8>(clamp127(from.depth + from.depthAmount));
    // The group LFO has no place for attack and delay. They are dropped, and the log entry is the
    // only trace.
    if (from.depthAttack != 0)
        warnLfoEnvelope(layer, lfo, "depthAttack");
    if (from.depthDelay != 0)
        warnLfoEnvelope(layer, lfo, "depthDelay");
    if (from.speedAttack != 0)
        warnLfoEnvelope(layer, lfo, "speedAttack");
    if (from.speedDelay != 0)
        warnLfoEnvelope(layer, lfo, "speedDelay");
}

// The insert parameter a moved LFO slot now names directly, or the old name.
std::string_view insertParameterName(std::string_view d, const INSERT_FX_SLOT (&inserts)[kNumInsertSlots]) noexcept
{
    // The same old name means different parameters depending on the effect in the insert: "i1Par1"
    // is "deg1Rt" for type 4 and "dis1Frq" for type 5. Other combinations keep the name as it is.
    const int t1 = inserts[0].prop.type, t2 = inserts[1].prop.type;
    if (d == "i1Par3" && t1 == 11)
        return "tb1Fmt";
    if (d == "i2Par3" && t2 == 11)
        return "tb2Fmt";
    if (d == "i1Par1" && t1 == 4)
        return "deg1Rt";
    if (d == "i2Par1" && t2 == 4)
        return "deg2Rt";
    if (d == "i1Par1" && t1 == 5)
        return "dis1Frq";
    if (d == "i2Par1" && t2 == 5)
        return "dis2Frq";
    return d;
}

void linkLayersToGroups(OS_PRESET& p)
{
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layer(l);
        if (layer.properties.enable == 0)
            continue;
        auto& group = p.fxGroup(l);
        // Each enabled layer gets the group of its own index. The later steps rely on this pairing
        // when they look up layer l and group l together.
        layer.properties.fxGroup = static_cast<i8>(l);
        group.properties.active = 1;
        // Exact case: "layer 2" becomes "fx 2", while a name without "layer" is taken over
        // unchanged.
        store(group.properties.name, replaceAll(text(layer.properties.name), "layer", "fx"));
    }
}

void moveInsertModulation(OS_PRESET& p)
{
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layer(l);
        if (layer.properties.enable == 0)
            continue;
        auto& group = p.fxGroup(l);
        const auto& inserts = group.chain.inserts;
        // Counts the slots filled in the group, which has eight. Further matching slots are not
        // carried over, though the layer slot is reset all the same.
        int n = 0;
        for (auto& slot : layer.modMatrix)
        {
            const auto d = text(slot.destination);
            const bool i1 = d.starts_with("i1"), i2 = d.starts_with("i2");
            if (!i1 && !i2)
                continue;
            const bool on = (i1 && inserts[0].prop.enable != 0) || (i2 && inserts[1].prop.enable != 0);
            // Modulation of an insert that is off, or with a depth of 0 or less, is discarded by
            // the reset at the end.
            if (on && slot.depth > 0)
            {
                const auto source = text(slot.source);
                // The group slot will refer to the group's LFO, so the layer LFO it used has to be
                // copied along with it.
                for (int k = 0; k < 2; ++k)
                    if (source.starts_with(k == 0 ? "LFO1" : "LFO2"))
                        copyLayerLfo(layer.lfos[k], group.lfos[k], l, k);
                // The copy is needed because the returned view may point into this very
                // destination, which store() clears before it writes.
                const std::string renamed(insertParameterName(d, inserts));
                store(slot.destination, renamed);
                if (n < 8)
                    group.modSlots[n++] = slot;
            }
            setModSlotDefaults(slot);
        }
    }
}

void renameMainDestinations(OS_PRESET& p)
{
    // Both patterns are tied to the start of the name only and respect case, so whatever follows,
    // such as a parameter name, is carried into the new name.
    static const std::regex layerEq("^l\\d+eq\\d");
    static const std::regex groupDestination("^(fx\\d+|ch\\d+|fl\\d+|ph\\d+|deg\\d+|dis\\d+|ap\\d+|st\\d+|rm\\d+|gt\\d+|"
                                             "cmp\\d+|tb\\d+|ovr\\d+|mag\\d+|noi\\d+|rzr\\d+|dly|rev|imp|glitch|otter|eq\\d+)");
    for (auto& slot : p.modMatrix)
    {
        const std::string d(text(slot.destination));
        std::string result = d;
        if (equalsIgnoreCase(d, "mstCut"))
            result = "xMfltCut";
        else if (equalsIgnoreCase(d, "mstRes"))
            result = "xMfltRes";
        else if (std::regex_search(d, layerEq))
        {
            // "l3eq2Fr" becomes "fx3eq2Fr" and then, with its parameter completed, "fx3eq2Frq".
            result = "fx" + d.substr(1);
            if (endsWithIgnoreCase(result, "fr"))
                result += "q";
        }
        else if (std::regex_search(d, groupDestination))
            result = "xM" + d;
        store(slot.destination, result);
    }

    // Main inserts' dry and wet are named by their effect type now.
    for (int n = 1; n <= kNumInsertSlots; ++n)
    {
        // Has to follow the loop above, which turned "fx1Dry" into "xMfx1Dry"; with type 10 in the
        // first insert that now becomes "xMcmp1Dry". Done earlier, a prefix such as "lim", which
        // the group pattern does not list, would miss its "xM".
        const char* prefix = insertTypePrefix(p.mainFxGroup().chain.inserts[n - 1].prop.type);
        if (prefix == nullptr)
            continue;
        for (const char* level : {"Dry", "Wet"})
        {
            const std::string from = "fx" + std::to_string(n) + level;
            const std::string to = prefix + std::to_string(n) + level;
            for (auto& slot : p.modMatrix)
                if (containsIgnoreCase(text(slot.destination), from))
                    store(slot.destination, replaceAll(text(slot.destination), from, to));
        }
    }
}

void renameLayerSlots(OS_PRESET& p)
{
    struct Rename
    {
        const char* from;
        const char* to;
    };
    static const Rename renames[] = {{"ampvol", "Vol"},      {"amppan", "Pan"}, {"oscpitch", "Ptch"},
                                     {"oscpwm", "Pwm"},      {"shpasym", "Asymdrv"}, {"shpfold", "Fold"},
                                     {"fltcut", "cutVer3"}, {"fltres", "resVer3"}};
    for (auto& layer : p.layers)
        for (auto& slot : layer.modMatrix)
        {
            // The whole name is compared in lower case, so a destination that merely contains one
            // of these words is left alone.
            const std::string key = toLower(text(slot.destination));
            for (const auto& r : renames)
                if (key == r.from)
                {
                    store(slot.destination, r.to);
                    break;
                }
            // Unset texts get the same "---" that marks an empty main slot.
            if (text(slot.destination).empty())
                store(slot.destination, "---");
            if (text(slot.source).empty())
                store(slot.source, "---");
        }
}

void pruneChains(OS_PRESET& p)
{
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        auto& group = p.fxGroup(g);
        auto& prop = group.chain.prop;
        // Effects that are switched off leave the list, so that an empty list afterwards means the
        // group does nothing.
        if (prop.count > 0)
            for (int id = 0; id < kNumFxIds; ++id)
                if (fxIdSwitch(group, id) == 0)
                    removeChainEntry(prop, fxIdName(id));
        // A group without effects is given up: its layers are routed to the main group and it is
        // marked inactive. The main group is exempt because it is the target of that routing.
        if (prop.count == 0 && g != kMainFxGroup)
        {
            for (auto& layer : p.layers)
                if (layer.properties.fxGroup == g)
                    layer.properties.fxGroup = kMainFxGroup;
            group.properties.active = 0;
        }
    }
}

// One sign of use is enough: a source, a depth or a destination that doesn't start with '-'. An
// empty slot's enable flag is ignored, since setEmptyMainSlot sets it too.
bool mainSlotInUse(const MODMATRIX_SLOT& slot) noexcept
{
    const auto d = text(slot.destination);
    return slot.src != 0 || slot.depth != 0 || (!d.empty() && d[0] != '-');
}

// Layer LFO destinations of the main matrix move to the FX-group LFO that took the layer LFO over.
void compactMainMatrix(OS_PRESET& p)
{
    // Works on a copy, so that slots can be inserted and the gaps closed before the matrix is
    // rewritten.
    std::vector<MODMATRIX_SLOT> kept;
    for (const auto& slot : p.modMatrix)
        if (mainSlotInUse(slot))
            kept.push_back(slot);

    for (size_t i = 0; i < kept.size(); ++i)
    {
        const std::string d(text(kept[i].destination));
        if (!startsWithIgnoreCase(d, "l"))
            continue;
        int m = 0;
        // The digit is the fourth character of the ending, so "lfo2d" gives m = 2. Zero means the
        // destination is no LFO speed or depth.
        for (const char* end : {"lfo1s", "lfo1d", "lfo2s", "lfo2d"})
            if (endsWithIgnoreCase(d, end))
                m = end[3] - '0';
        if (m == 0)
            continue;
        int number = 0;
        size_t k = 1;
        // Reads at most three digits after the 'l'. A name without digits or with a number beyond
        // the layers is skipped, which also protects the group lookup below.
        while (k < d.size() && k < 4 && d[k] >= '0' && d[k] <= '9')
            number = number * 10 + (d[k++] - '0');
        if (k == 1 || number < 1 || number > kNumLayers)
            continue;
        const auto& group = p.fxGroup(number - 1);
        // The group has to use this LFO in one of its slots; otherwise the layer's LFO was not
        // taken over and the destination stays valid.
        if (!isLfoModulationSource(m - 1, group.modSlots, 8))
            continue;
        MODMATRIX_SLOT moved = kept[i];
        // "l3lfo1S" becomes "fx3lfo1S": the new prefix plus the last five characters.
        store(moved.destination, "fx" + std::to_string(number) + d.substr(d.size() - 5));
        // If the layer still uses its own LFO, both LFOs have to be modulated, so the slot is
        // doubled as long as there is room within 24. Otherwise the original is simply redirected.
        if (isLfoModulationSource(m - 1, p.layer(number - 1).modMatrix, 14))
        {
            if (kept.size() < 24)
            {
                kept.insert(kept.begin() + std::ptrdiff_t(i) + 1, moved);
                ++i; // the inserted copy is not visited itself
            }
        }
        else
        {
            kept[i] = moved;
        }
    }

    // All slots are emptied first, so those behind the kept ones don't retain old contents.
    for (auto& slot : p.modMatrix)
        setEmptyMainSlot(slot);
    for (size_t i = 0; i < kept.size() && i < 24; ++i)
        p.modMatrix[i] = kept[i];
}

// A one-shot group LFO only ever added its depth once: fold that into the insert parameter it aimed at.
void foldOneShotLfos(OS_PRESET& p)
{
    struct Target
    {
        const char* name;
        int insert, type, byte;
    };
    // Each row names the insert, the effect type and the index of the value that the destination
    // stands for.
    static const Target targets[] = {{"tb1Fmt", 0, 11, 4}, {"tb2Fmt", 1, 11, 4}, {"deg1Rt", 0, 4, 2},
                                     {"deg2Rt", 1, 4, 2},  {"dis1Frq", 0, 5, 2}, {"dis2Frq", 1, 5, 2}};
    for (auto& group : p.fxGroups)
        for (auto& lfo : group.lfos)
        {
            if (lfo.shape != 5)
                continue;
            for (auto& slot : group.modSlots)
                for (const auto& t : targets)
                {
                    if (!equalsIgnoreCase(text(slot.destination), t.name))
                        continue;
                    auto& value = group.chain.inserts[t.insert].types[t.type].values[t.byte];
                    // The factor is 1/127. An LFO depth of 64 and a slot depth of 50 add 25, and a
                    // value of 110 would then reach 135 and is held at 127.
                    const int add = int(float(lfo.depth) * 0.007874016f * float(slot.depth));
                    value = static_cast<i8>(clamp127(value + add));
                    setModSlotDefaults(slot);
                }
            // The LFO is put back to a plain state, whose shape is no longer 5, because its effect
            // now lives in the parameter.
            zeroRecord(lfo);
            lfo.smooth = 127;
            lfo.depth = 127;
        }
}

// Effects that the main chain plays are switched off in the groups, which would otherwise double them.
void dropDoubledMainEffects(OS_PRESET& p)
{
    auto& main = p.mainFxGroup().chain;
    // An effect counts as played by the main chain only if it is both listed there and switched
    // on.
    const auto usedInMain = [&main](const char* name, u8 on) {
        return main.prop.count > 0 && chainHolds(main.prop, name) && on != 0;
    };
    const bool delay = usedInMain("delay", main.delay.enable);
    const bool reverb = usedInMain("reverb", main.reverb.enable);
    const bool gate = usedInMain("tg", main.tranceGate.enable);
    for (int g = 0; g < kMainFxGroup; ++g)
    {
        auto& c = p.fxGroup(g).chain;
        if (c.prop.count <= 0)
            continue;
        // Clears the switch alone; the entry stays in the group's chain list.
        if (delay && chainHolds(c.prop, "delay"))
            c.delay.enable = 0;
        if (reverb && chainHolds(c.prop, "reverb"))
            c.reverb.enable = 0;
        if (gate && chainHolds(c.prop, "tg"))
            c.tranceGate.enable = 0;
    }
}
} // namespace

void StoredState::convertToVersion4_5_0(i32 storedVersion)
{
    auto& p = *currentPreset;

    // Goes by the stored version and runs before the early return, so presets stored at exactly
    // 4.5.0 get the envelope upgrade too.
    if (storedVersion <= kVersion4_5_0)
        for (auto& layer : p.layers)
            for (auto& env : layer.envelopes)
                upgradeEnvelope(env);

    if (versionOf(p) >= kVersion4_5_0)
        return;

    splitSwitch(reinterpret_cast<i8&>(p.vibrato.source), p.vibrato.enable);
    for (auto& osc : p.osc)
    {
        // The subtraction wraps in a byte: mode 1 gives 0 and mode 2 gives 1, both on, while 0
        // gives 255 and counts as off, as does anything above 2.
        const u8 u = static_cast<u8>(osc.unisonMode - 1);
        const bool on = u == 0 || u == 1;
        osc.unisonMode = on ? u : 0;
        osc.unisonOn = on ? 1 : 0;
    }
    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& porta = p.layer(l).portamento;
        splitSwitch(porta.mode, porta.enable);
        auto& feature = p.featureMatrix[l];
        // Comes after the split, because the old off flag overrides the switch derived from the
        // mode. It is then cleared, having done its part.
        if (feature.legacyPortaOff != 0)
        {
            porta.enable = 0;
            feature.legacyPortaOff = 0;
        }
    }
    splitSwitch(p.portamento.mode, p.portamento.enable);
    {
        // Whatever a disabled layer still contains is replaced, so that the steps below, several
        // of which visit all layers, don't work on leftovers.
        LAY_PRESET defaults;
        setLayerDefaults(defaults);
        for (auto& layer : p.layers)
            if (layer.properties.enable == 0)
                std::memcpy(&layer, &defaults, kLayerContentBytes);
    }

    // The order is fixed. Moving the insert modulation fills the group slots that the matrix
    // compaction and the LFO folding examine, and folding resets slots, so it follows the
    // compaction. Renaming has to precede the compaction, whose new "fx3lfo1S" names would
    // otherwise match the group pattern and get an "xM" in front.
    linkLayersToGroups(p);
    moveInsertModulation(p);
    renameMainDestinations(p);
    renameLayerSlots(p);
    pruneChains(p);
    compactMainMatrix(p);
    foldOneShotLfos(p);
    dropDoubledMainEffects(p);

    p.properties.legacy248 = 0;
    for (auto& layer : p.layers)
        for (auto& env : layer.envelopes)
            env.trigger = 1;

    for (auto& osc : p.osc)
    {
        // The address of the first field stands for four, so fade-in, low, high and fade-out must
        // stay adjacent and in this order in the record.
        convertRange(&osc.keyFadeIn);
        convertRange(&osc.velocityFadeIn);
        // Velocity ranges begin at 1, since a MIDI note-on with velocity 0 means note-off.
        if (osc.velocityLow == 0)
            osc.velocityLow = 1;
        if (osc.velocityHigh == 0)
            osc.velocityHigh = 1;
        // Tested after the conversion, so the outer values are widths: an old key range {0, 0,
        // 127, 127} is now {0, 0, 127, 0}. Full key and velocity ranges need no check and leave
        // the switch off.
        const bool full = isRange(&osc.keyFadeIn, 0, 0, 127, 0) && isRange(&osc.velocityFadeIn, 0, 1, 127, 0);
        osc.rangesOn = full ? 0 : 1;
    }

    // Sustain at its top makes hold and decay inaudible unless the preset-level modifier can move it.
    const auto fixed = [&p](const auto& modifier, const char* destination) {
        // With a modifier sustain of 0 only modulation could move the level, so an unused
        // destination is as good as a modifier that is off. Any other sustain counts as movable
        // while the modifier is on.
        if (modifier.sustain == 0)
            return !isModDestinationUsed(p, destination) || modifier.enable == 0;
        return modifier.enable == 0;
    };
    const bool ampFixed = fixed(p.ampMod, "ampSus");
    const bool filterFixed = fixed(p.filterMod, "fltSus");
    for (auto& layer : p.layers)
    {
        if (ampFixed && layer.amp.sustain == 127)
            layer.amp.hold = layer.amp.decay = 0;
        if (filterFixed)
            for (auto& f : layer.filters)
                if (f.envSustain == 127)
                    f.envHold = f.envDecay = 0;
    }

    for (auto& group : p.fxGroups)
    {
        auto& feedback = group.chain.reverb.feedback;
        // Scales the feedback by about 0.833: 100 becomes 83 and 127 becomes 105. Negative values
        // end at 0.
        const float x = std::min(float(feedback) * 0.0065616798f, 1.0f);
        feedback = static_cast<i8>(x < 0.0f ? 0 : int(x * 127.0f));
    }

    p.version = static_cast<u32>(kVersion4_5_0);
}

void StoredState::convertToVersion4_5_4()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(4, 5, 3))
        return;
    // Retired sources 2 and 4 were the inverted twins of 1 and 3; the curve's mirror image keeps the sound.
    for (auto& slot : p.modMatrix)
    {
        // Other sources keep both number and curve.
        if (slot.src != 2 && slot.src != 4)
            continue;
        slot.src = static_cast<i8>(slot.src - 1);
        // Curves come in two halves of five, each the mirror of the other: 2 becomes 7 and 7
        // becomes 2. Numbers from 10 upwards have no partner here and stay.
        if (slot.curve < 10)
            slot.curve = static_cast<u8>((slot.curve + 5) % 10);
    }
    for (auto& group : p.fxGroups)
    {
        // Set in every group, whatever the preset had stored there.
        group.chain.glitch.gridX = 64;
        group.chain.glitch.gridY = 16;
    }
    p.version = static_cast<u32>(version(4, 5, 4));
}

void StoredState::convertToVersion4_5_5()
{
    auto& p = *currentPreset;
    if (versionOf(p) > version(4, 5, 4))
        return;
    static const char* const prefixes[] = {"noi", "st", "rm", "gt", "cmp", "lim", "mag"};
    for (auto& slot : p.modMatrix)
        for (int n = 1; n <= kNumInsertSlots; ++n)
            for (const char* prefix : prefixes)
            {
                // Builds names such as "cmp1Dry" and looks for them anywhere in the destination,
                // so "xMcmp1Dry", as the 4.5.0 step writes it, is found as well.
                const std::string base = prefix + std::to_string(n);
                // Taken anew in each pass, because an earlier hit has already turned the
                // destination into "---".
                const auto d = text(slot.destination);
                if (containsIgnoreCase(d, base + "Dry") || containsIgnoreCase(d, base + "Wet"))
                    setEmptyMainSlot(slot);
            }
    p.version = static_cast<u32>(version(4, 5, 5));
}
