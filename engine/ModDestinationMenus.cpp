/*
 * Writes the text of the modulation menus from the state of a preset. Rows come from fixed name
 * lists; the functions describe runs of them as Group entries, with a condition taken from the
 * preset, and write appends the runs that are shown. A bar separates rows, and a layer's
 * oscillators are nested between braces. The order of the Group tables is the order in the menu.
 * Modulation sources are built apart from this, from the shared source table, with the preset's
 * own macro and effect group names filled in.
 */
#include "engine/ModDestinationMenus.h"

#include "foundation/TextUtilities.h"

#include "state/PresetDestinationNames.h"
#include "tables/InsertDestinations.h"
#include "tables/NameKeys.h"
#include "tables/ParameterLayout.h"
#include "tables/ParameterNameLists.h"
#include "tables/SharedTables.h"

#include <algorithm>
#include <span>

namespace Tarq::ModDestinationMenus
{
namespace
{
namespace N = ParameterNameLists;

enum class End : u8
{
    plain,  // "|"
    group,  // "|-|"
    column  // "|^|"
};

// A run of rows of one name list, first to last inclusive, written while `shown`.
struct Group
{
    // Offsets into the name list, so the rows between them must lie together there. A run of one
    // row names it twice, as TsFact does.
    int first, last;
    bool shown;
    End end;
};

juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

// A span, not the array's own type: GCC folds identical instantiations into one and then misreads their bounds.
void write(juce::String& out, std::span<const N::NameRow> rows, const Group& g, const juce::String& prefix,
           int slot = 0)
{
    if (!g.shown) return;
    for (int i = g.first; i <= g.last; ++i)
    {
        juce::String text = utf8(rows[std::size_t(i)].text);
        // Insert rows carry "{}" where the slot number belongs. Slot 0, the default, means there
        // is nothing to fill in, so callers pass numbers from 1.
        if (slot > 0) text = text.replace("{}", juce::String(slot));
        out << prefix << text;
        // Rows within the run are parted by a plain bar and just the last takes the run's ending:
        // a, b and c with End::group give "a|b|c|-|".
        out << (i < g.last || g.end == End::plain ? "|" : g.end == End::group ? "|-|" : "|^|");
    }
}

// These lookups run at compile time, so the tables below name their rows without a search at run
// time.
consteval int global(const char* name)
{
    return N::offsetOf(N::globalNames, name);
}
consteval int tail(const char* name)
{
    return N::offsetOf(N::tailNames, name);
}
consteval int osc(const char* name)
{
    return N::offsetOf(N::oscillatorNames, name);
}
consteval int lay(const char* name)
{
    return N::offsetOf(N::layerNames, name);
}
consteval int fx(const char* name)
{
    return N::offsetOf(N::fxGroupNames, name);
}

// The values are compared with OSC_PRESET::type and index the kinds array in layer(). A further
// kind needs that array and its bound of 8 enlarged.
enum Kind : u8
{
    virtualAnalog = 0,
    multisample = 1,
    timeStretch = 2,
    wavetable = 3,
    retro = 4,
    cloud = 5,
    fm = 6,
    grain = 7
};

void writeOscillator(juce::String& out, const OSC_PRESET& o, const juce::String& prefix)
{
    const int type = o.type;
    // Volume to pulse width are written for all types and the unison rows depend on their own
    // switch. The remaining runs follow the type, so a multisample slot adds none of them.
    const Group groups[] = {
        {osc("Vol"), osc("Pwm"), true, End::plain},
        {osc("Sync"), osc("PoRot"), type == virtualAnalog, End::plain},
        {osc("UniDet"), osc("UniWdt"), o.unisonOn != 0, End::group},
        {osc("WtPos"), osc("WtMirr"), type == wavetable, End::group},
        {osc("TsFact"), osc("TsFact"), type == timeStretch, End::group},
        {osc("Fm1Lev"), osc("Fm4Phs"), type == fm, End::plain},
        {osc("CldDens"), osc("CldShp"), type == cloud, End::group},
        {osc("GrnOffs"), osc("GrnOffs"), type == grain, End::group},
        {osc("RetBits"), osc("RetRate"), type == retro, End::group},
    };
    for (const auto& g : groups)
        write(out, N::oscillatorNames, g, prefix);
}

juce::String oscillatorPrefix(int slot)
{
    return "osc" + juce::String(slot + 1) + " > ";
}

// Offsets of an insert type's destinations among a slot's 158, from the push rows that feed them.
std::pair<int, int> insertRange(int type)
{
    // Starting values that any real row replaces. A type without destinations keeps last at -1,
    // which fxGroup tests before it uses the range.
    int first = 1 << 30, last = -1;
    // Only the lowest and highest destination are kept, so the caller writes whatever lies between
    // them too.
    for (const auto& row : insertPushRows(type))
        if (row.destination >= 0)
        {
            first = std::min(first, int(row.destination));
            last = std::max(last, int(row.destination));
        }
    return {first, last};
}

juce::String fieldText(const char* field, std::size_t size)
{
    return textFromField(field, NameKeys::boundedName(field, size).size());
}
} // namespace

juce::String front(const OS_PRESET& p)
{
    juce::String out;
    const Group groups[] = {
        {global("fltEnv"), global("fltRel"), p.filterMod.enable != 0, End::column},
        {global("volume"), global("ampRel"), p.ampMod.enable != 0, End::column},
        {global("rndPch"), global("pitch"), true, End::group},
        {global("lfo1Spd"), global("lfo1Dpt"), true, End::group},
        {global("lfo2Spd"), global("lfo2Dpt"), true, End::group},
        {global("lfo3Spd"), global("lfo3Dpt"), true, End::group},
        {global("lfo4Spd"), global("lfo4Dpt"), true, End::group},
    };
    for (const auto& g : groups)
        write(out, N::globalNames, g, {});
    return out;
}

juce::String arpTranceGate(const OS_PRESET& p)
{
    // One enabled arpeggiator, the preset's or a layer's, is enough to show the arpeggiator rows;
    // the gate rows likewise need one effect group with its gate on.
    bool arp = p.arp.enable != 0, gate = false;
    for (const auto& layer : p.layers)
        arp = arp || layer.arp.enable != 0;
    for (const auto& group : p.fxGroups)
        gate = gate || group.chain.tranceGate.enable != 0;
    juce::String out;
    write(out, N::tailNames, {tail("arpGate"), tail("arpSpd"), arp, End::group}, {});
    write(out, N::tailNames, {tail("tgMix"), tail("tgSpd"), gate, End::group}, {});
    return out;
}

juce::String oscillator(const OS_PRESET& p, int slot)
{
    juce::String out;
    writeOscillator(out, p.osc[slot], oscillatorPrefix(slot));
    return out;
}

juce::String layer(const OS_PRESET& p, int layer, bool full, bool prefixed)
{
    const LAY_PRESET& l = p.layers[layer];
    // Notes which kinds of oscillator the layer plays, so that the runs below appear once however
    // many slots share a kind. The bound keeps a larger stored type from indexing past the array.
    bool kinds[8] = {};
    for (int i = 0; i < kNumOscillators; ++i)
        if (l.sourceOsc.oscillators[i] != 0 && p.osc[i].type < 8) kinds[p.osc[i].type] = true;
    // Layer index 1 named "Bass" gives "l2:Bass > ".
    const juce::String prefix =
        prefixed ? "l" + juce::String(layer + 1) + ":" + PresetDestinationNames(p).layerName(layer) + " > " : juce::String();

    juce::String out;
    const Group groups[] = {
        {lay("Vol"), lay("Sync"), true, End::group},
        {lay("lfo1s"), lay("lfo2d"), true, End::group},
        {lay("env1s"), lay("env4d"), true, End::group},
        {lay("stp1s"), lay("stp2c"), true, End::group},
        {lay("Cut"), lay("FltRnd1"), l.filters[0].enable != 0, End::group},
        {lay("Cut2"), lay("FltRnd2"), l.filters[1].enable != 0, End::group},
        {lay("FltMix"), lay("FltMix"), l.filterRouting.parallel != 0, End::group},
        {lay("cutVer3"), lay("resVer3"), true, End::group},
        {lay("WtPos"), lay("WtMirr"), kinds[wavetable], End::group},
        {lay("TsFact"), lay("TsFact"), kinds[timeStretch], End::group},
        {lay("CldDens"), lay("CldShp"), kinds[cloud], End::group},
        {lay("GrnOffs"), lay("GrnOffs"), kinds[grain], End::group},
        {lay("RetBits"), lay("RetRate"), kinds[retro], End::group},
    };
    for (const auto& g : groups)
        write(out, N::layerNames, g, prefix);
    // The short form ends here; the full one adds the layer's FM rows and a submenu for each
    // source slot.
    if (!full) return out;

    write(out, N::layerNames, {lay("Fm1Lev"), lay("Fm4Phs"), kinds[fm], End::plain}, prefix);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        if (l.sourceOsc.oscillators[i] == 0) continue;
        // The title row is followed by "{" and "}" around the slot's rows. Inside, both prefixes
        // are joined, as in "l2:Bass > osc3 > ", so a row can be told apart without its submenu.
        out << "osc " << (i + 1) << "|{|";
        writeOscillator(out, p.osc[i], prefix + oscillatorPrefix(i));
        out << "}|";
    }
    return out;
}

juce::String fxGroup(const OS_PRESET& p, int group, bool includeLfos, bool withPrefixes)
{
    const FX_CHAIN_PRESET& c = p.fxGroups[group].chain;
    juce::String prefix;
    // The main chain is named in words; the other groups get their number and name, such as
    // "fx1:Drums > " for index 0.
    if (withPrefixes)
        prefix = group == ParameterLayout::kMainChain
                     ? juce::String("main > ")
                     : "fx" + juce::String(group + 1) + ":" + PresetDestinationNames(p).fxGroupName(group) + " > ";

    juce::String out;
    const Group groups[] = {
        {fx("lfo1s"), fx("lfo2d"), includeLfos, End::group},
        {fx("fltCut"), fx("fltRes"), c.filter.enable != 0, End::group},
        {fx("dlyMix"), fx("dlyHi"), c.delay.enable != 0, End::group},
        {fx("revMix"), fx("revShift"), c.reverb.enable != 0, End::group},
        {fx("impDry"), fx("impGain"), c.impulse.enable != 0, End::group},
        {fx("glitchDry"), fx("glitchDepth"), c.glitch.enable != 0, End::group},
        {fx("otterDry"), fx("otterEnv"), c.otter.enable != 0, End::group},
        {fx("eq1Frq"), fx("eq1q"), c.eqBands[0].enable != 0, End::group},
        {fx("eq2Frq"), fx("eq2q"), c.eqBands[1].enable != 0, End::group},
        {fx("eq3Frq"), fx("eq3q"), c.eqBands[2].enable != 0, End::group},
        {fx("eq4Frq"), fx("eq4q"), c.eqBands[3].enable != 0, End::group},
        {fx("hexeqGain"), fx("hexeqq6"), c.hexEq.enable != 0, End::group},
        {fx("duckerDepth"), fx("duckerLength"), c.ducker.enable != 0, End::group},
        {fx("vinMix"), fx("vinRmb"), c.vinylizer.enable != 0, End::group},
        {fx("bbdMix"), fx("bbdWdth"), c.bbd.enable != 0, End::group},
        {fx("vowMix"), fx("vowBrt"), c.vowelFilter.enable != 0, End::group},
        {fx("prtMix"), fx("prtPre"), c.particle.enable != 0, End::plain},
    };
    for (const auto& g : groups)
        write(out, N::fxGroupNames, g, prefix);

    constexpr int kEnsemble = 3;
    for (int slot = 0; slot < ParameterLayout::kNumInsertSlots; ++slot)
    {
        const INSERT_FX_PROP& s = c.inserts[slot].prop;
        const int type = i8(s.type);
        const auto [first, last] = insertRange(type);
        // The tool's rows close the slot's list, so no separator follows them.
        const End end = last == int(N::insertPatterns.size()) - 1 ? End::plain : End::group;
        // A slot is written when its effect is on and its type has destinations. The test on last
        // also keeps the starting values of insertRange from being used as offsets.
        write(out, N::insertPatterns, {first, last, s.enable != 0 && last >= 0, end}, prefix, slot + 1);
        // The ensemble's slot always closes with a separator; the drop-down shows two in a row as one.
        if (type == kEnsemble) out << "-|";
    }
    return out;
}

juce::String modSourceMenuItems(const OS_PRESET& p)
{
    const auto& rows = sharedTables().modSourceRows;
    juce::StringArray tokens;
    for (const auto& row : rows)
    {
        juce::String token = row.text;
        juce::String name;
        // Ids 24 to 27 become m1 to m4 and ids 28 to 43 become f1 to f16, so id 30 is f3 and takes
        // the name of effect group index 2. Other rows keep the table's text.
        if (row.id >= 24 && row.id <= 27)
        {
            token = "m" + juce::String(row.id - 23);
            name = fieldText(p.macros[row.id - 24].name, sizeof p.macros[0].name);
        }
        else if (row.id >= 28 && row.id <= 43)
        {
            token = "f" + juce::String(row.id - 27);
            name = PresetDestinationNames(p).fxGroupName(row.id - 28);
        }
        // A bar in a user's name would split its entry in two and shift the entries after it, so
        // it is written as a slash.
        if (name.isNotEmpty()) token << ":" << name.replaceCharacter('|', '/');
        tokens.add(token);
    }
    return tokens.joinIntoString(" | ");
}

juce::String modSourceMenuItem(const OS_PRESET& p, int sourceId)
{
    const auto& rows = sharedTables().modSourceRows;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == sourceId; });
    if (found == rows.end()) return {};
    // Each source row yields one token in the same order, so the row's position also finds its
    // token in the joined text. modSourceMenuItems must keep that pairing: a skipped row would
    // make later ids return their neighbour's text.
    const auto position = int(found - rows.begin());
    // The split is at the bar alone, so the spaces written around it stay in the returned text.
    const auto tokens = juce::StringArray::fromTokens(modSourceMenuItems(p), "|", "");
    return tokens[position];
}
} // namespace Tarq::ModDestinationMenus
