#pragma once

#include "framework/TolvenTypes.h"

#include <string_view>

// Stored destination and source names to ids. A name read from a record field should be cut with
// NameKeys::boundedName first. Misses of destinations are logged at level WARN.
namespace Tarq
{
// A full name as the main matrix stores it ("l3Cut"), case counting: its id, or 0 ("---") when unknown.
i32 findModDestinationIndex(std::string_view name);

// A layer-relative name ("Cut", "o12Vol"), case ignored: its id in layer 0-15, or -1 when unknown.
i32 findLayerModDestination(std::string_view name, i32 layer);

// An FX-group-relative name ("dlyMix", "ch2Dry"), case ignored: its id in group 0-16, or -1 when unknown.
i32 findFxGroupModDestination(std::string_view name, i32 group);

// A layer modulation source ("LFO1", "env2"), case ignored: 0-16, or -1. Not logged.
i32 findLayerModSource(std::string_view name) noexcept;

// An FX-group source, "LFO1" or "LFO2" in any case: 0 or 1, or -1. Not logged.
i32 findFxGroupLfo(std::string_view name) noexcept;
} // namespace Tarq
