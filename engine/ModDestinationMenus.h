#pragma once

#include "state/records/PresetRecords.h"

#include <juce_core/juce_core.h>

// Drop-down texts of the modulation destinations that the current sound makes meaningful, and of the global
// modulation sources. Items are the display texts of the destination lists (tables/ModDestinationCatalogue.h)
// in their order, each ended by "|", by "|-|" after the last of a group or by "|^|" after the last of a
// column; switched-off sections, generator kinds no oscillator plays and empty insert slots leave their groups
// out. A chosen item is tied to its destination by its text, never by its position.
namespace Tarq::ModDestinationMenus
{
// Filter and amp modifiers (while switched on), pitch and the four preset LFOs.
juce::String front(const OS_PRESET& preset);
// Arpeggiator items while any arpeggiator is on, trance-gate items while any chain's gate is on; may be empty.
juce::String arpTranceGate(const OS_PRESET& preset);
// The items of oscillator slot 0-63 for its generator kind and unison switch.
juce::String oscillator(const OS_PRESET& preset, int slot);
// A layer's items; with `full` its FM operators and a submenu per oscillator that feeds it follow.
juce::String layer(const OS_PRESET& preset, int layer, bool full, bool prefixed);
// An FX group's (0-15) or the main chain's (16) items: its LFOs when asked, its switched-on effects and the
// effects of its switched-on insert slots.
juce::String fxGroup(const OS_PRESET& preset, int group, bool includeLfos, bool withPrefixes);

// The 52 global sources joined by " | ", macros and followers carrying the current macro and group names
// ("m2:Cutoff", "f3:Drums"); a "|" inside a name is shown as "/" so that every source keeps its place.
juce::String modSourceMenuItems(const OS_PRESET& preset);
// The item of one source id, blanks around it kept; empty for an id the list does not hold.
juce::String modSourceMenuItem(const OS_PRESET& preset, int sourceId);
} // namespace Tarq::ModDestinationMenus
