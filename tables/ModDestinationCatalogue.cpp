/*
 * Builds lists of display text and short name by putting prefixes in front of the rows in
 * ParameterNameLists. The builders share append, which copies a range of rows, and differ in the
 * ranges and prefixes they choose. Ranges are cut by position, so moving a row in the name tables
 * can move it into or out of a list. The display-name search runs through these same builders, so
 * it finds exactly what they produce.
 */
#include "tables/ModDestinationCatalogue.h"

#include "tables/ParameterLayout.h"
#include "tables/ParameterNameLists.h"

#include <span>

namespace Tarq
{
namespace
{
namespace N = ParameterNameLists;

juce::String utf8(const char* text)
{
    // The plain char constructor of juce::String expects ASCII, so display texts have to be marked
    // as UTF-8.
    return juce::String(juce::CharPointer_UTF8(text));
}

// Replaces the one "{}" of an insert row's text with the slot number; nothing else of the text is read as a
// pattern, so braces from elsewhere never reach this.
juce::String withSlot(const char* pattern, int slot)
{
    return utf8(pattern).replace("{}", juce::String(slot));
}

// A span, not the array's own type: GCC folds identical instantiations into one and then misreads their bounds.
void append(ModDestinationList& list, std::span<const N::NameRow> rows, std::size_t first, std::size_t end,
            const juce::String& namePrefix, const juce::String& textPrefix)
{
    // Text goes first and name second; both are juce::String, so swapping them would compile
    // unnoticed. The caller must keep end within the rows, as it is not tested here.
    for (std::size_t i = first; i < end; ++i)
        list.emplace_back(textPrefix + utf8(rows[i].text), namePrefix + rows[i].name);
}

void appendOscillator(ModDestinationList& list, const juce::String& namePrefix, const juce::String& textPrefix)
{
    append(list, N::oscillatorNames, 0, N::oscillatorNames.size(), namePrefix, textPrefix);
}
} // namespace

ModDestinationList buildGlobalModDestinations()
{
    ModDestinationList list;
    // Starts at row 1 to leave out the "---" row.
    append(list, N::globalNames, 1, N::globalNames.size(), {}, {});
    return list;
}

ModDestinationList buildArpTranceGateModDestinations()
{
    ModDestinationList list;
    append(list, N::tailNames, 0, N::tailNames.size(), {}, {});
    return list;
}

ModDestinationList buildOscModDestinations(int slot)
{
    // Slots count from 0 and names from 1: slot 0 gives "osc1".
    const juce::String n(slot + 1);
    ModDestinationList list;
    list.reserve(N::oscillatorNames.size());
    appendOscillator(list, "osc" + n, "osc" + n + " > ");
    return list;
}

ModDestinationList buildLayerModDestinations(const ModDestinationUnitNames& names, int layer,
                                             bool includeFmAndOscillators, bool withLayerPrefix)
{
    // Both stay empty without the prefix option, and names is then not asked for anything.
    juce::String namePrefix, textPrefix;
    if (withLayerPrefix)
    {
        // Layer 2 called "Pad" gets "l3" for names and "l3:Pad > " for texts.
        namePrefix = "l" + juce::String(layer + 1);
        textPrefix = namePrefix + ":" + names.layerName(layer) + " > ";
    }
    ModDestinationList list;
    list.reserve(std::size_t(includeFmAndOscillators ? ParameterLayout::kLayerStride : N::kLayerBlockSize));
    append(list, N::layerNames, 0, N::kLayerBlockSize, namePrefix, textPrefix);
    if (!includeFmAndOscillators) return list;
    // Continues exactly where the first range stopped, which keeps the list in id order.
    append(list, N::layerNames, N::kLayerBlockSize, N::layerNames.size(), namePrefix, textPrefix);
    // With the prefixes of layer 2 called "Pad", oscillator 12's volume becomes "l3o12Vol" and
    // "l3:Pad > osc12 > volume".
    for (int n = 1; n <= ParameterLayout::kNumOscillators; ++n)
        appendOscillator(list, namePrefix + "o" + juce::String(n), textPrefix + "osc" + juce::String(n) + " > ");
    return list;
}

ModDestinationList buildMainModDestinations(const ModDestinationUnitNames& names, int group, bool withLfoRows,
                                            bool withPrefixes)
{
    juce::String namePrefix, textPrefix;
    if (withPrefixes)
    {
        // The main chain is not one of the named groups, so fxGroupName must not be called for it.
        if (group == ParameterLayout::kMainChain)
        {
            namePrefix = "xM";
            textPrefix = "main > ";
        }
        else
        {
            namePrefix = "x" + juce::String(group + 1);
            textPrefix = "fx" + juce::String(group + 1) + ":" + names.fxGroupName(group) + " > ";
        }
    }
    ModDestinationList list;
    list.reserve(std::size_t(ParameterLayout::kFxGroupStride));
    // The two LFOs' speed and depth come first in the group's numbering.
    const auto first = withLfoRows ? std::size_t(0) : std::size_t(N::offsetOf(N::fxGroupNames, "fltCut"));
    // Without the LFO rows the range starts at "fltCut", so rows added before that one would count
    // as LFO rows.
    append(list, N::fxGroupNames, first, N::fxGroupNames.size(), namePrefix, textPrefix);
    // The slot loop must be the outer one: ids run through all of one slot's destinations before
    // the next slot starts. With 158 per slot, offset 40 of slot 2 stands 198 places after the
    // first insert row.
    for (int slot = 1; slot <= ParameterLayout::kNumInsertSlots; ++slot)
        for (const auto& row : N::insertPatterns)
            list.emplace_back(textPrefix + withSlot(row.text, slot), namePrefix + withSlot(row.name, slot));
    return list;
}

juce::String getModDestinationDisplayName(const ModDestinationUnitNames& names, const juce::String& shortName)
{
    // Preset to the fallback, so a search without a hit returns the name unchanged.
    juce::String found = shortName;
    // Returning true stops the walk before further lists are built. A miss builds all 99 lists (2,
    // 64 oscillators, 16 layers, 17 groups), so keep this out of time-critical code.
    forEachModDestinationList(names, [&](const ModDestinationList& list) {
        for (const auto& [text, name] : list)
            if (name == shortName)
            {
                found = text;
                return true;
            }
        return false;
    });
    return found;
}
} // namespace Tarq
