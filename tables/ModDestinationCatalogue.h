#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// Lists of modulation destinations for the editor's menus and tables: pairs of the text a user reads and the
// short name a modulation slot stores ("flt-mod cutoff", "fltCut"). Every builder returns a fresh list; nothing
// is cached, so renamed layers and groups show in the next list built.
namespace Tarq
{
using ModDestinationList = std::vector<std::pair<juce::String, juce::String>>;

// The names of the sound's layers and FX groups, as the display prefixes show them.
class ModDestinationUnitNames
{
public:
    virtual ~ModDestinationUnitNames() = default;
    virtual juce::String layerName(int layer) const = 0;     // 0-15
    virtual juce::String fxGroupName(int group) const = 0;   // 0-15
};

// The 28 preset-level destinations ("fltEnv" to "lfo4Dpt"); "---" is in no list.
ModDestinationList buildGlobalModDestinations();
// The arpeggiator's and the trance gate's eight.
ModDestinationList buildArpTranceGateModDestinations();
// The 74 of oscillator slot 0-63 ("osc1Vol", "osc1 > volume").
ModDestinationList buildOscModDestinations(int slot);
// A layer's 83 own destinations; with includeFmAndOscillators its FM operators and all 64 oscillators as the
// layer sees them follow (4,855 in all, in id order). The prefix ("l3", "l3:name > ") keeps the lists of
// different layers apart.
ModDestinationList buildLayerModDestinations(const ModDestinationUnitNames& names, int layer,
                                             bool includeFmAndOscillators, bool withLayerPrefix);
// An FX group's (0-15) or the main chain's (16) destinations in id order: its two LFOs (when asked for), its
// fixed effects, then the 158 of each insert slot. Prefixes "x3" / "fx3:name > ", or "xM" / "main > ".
ModDestinationList buildMainModDestinations(const ModDestinationUnitNames& names, int group, bool withLfoRows,
                                            bool withPrefixes);

// The text of a full short name, searched through the lists in the order above (layers short form, groups with
// their LFOs); the name itself when no list holds it. The comparison counts case.
juce::String getModDestinationDisplayName(const ModDestinationUnitNames& names, const juce::String& shortName);

// Calls visit(list) for each list in the search order, until visit returns true.
template <typename Visit>
void forEachModDestinationList(const ModDestinationUnitNames& names, Visit&& visit);
} // namespace Tarq

namespace Tarq
{
template <typename Visit>
void forEachModDestinationList(const ModDestinationUnitNames& names, Visit&& visit)
{
    if (visit(buildGlobalModDestinations()) || visit(buildArpTranceGateModDestinations())) return;
    for (int slot = 0; slot < 64; ++slot)
        if (visit(buildOscModDestinations(slot))) return;
    for (int layer = 0; layer < 16; ++layer)
        if (visit(buildLayerModDestinations(names, layer, false, true))) return;
    for (int group = 0; group <= 16; ++group)
        if (visit(buildMainModDestinations(names, group, true, true))) return;
}
} // namespace Tarq
