/*
 * Resolves stored names to ids through the tables in sharedTables, which are only read here.
 * Relative names are hashed with nameKey and looked up once for all units; the id found is then
 * shifted by unit times stride. Destination lookups write a log line on a miss, source lookups
 * just return the miss.
 */
#include "tables/ModDestinationLookup.h"

#include "tables/NameKeys.h"
#include "tables/ParameterLayout.h"
#include "tables/SharedTables.h"
#include "tables/TableLog.h"
#include "foundation/TextUtilities.h"

namespace Tarq
{
namespace
{
juce::String asText(std::string_view name)
{
    return Tarq::textFromField(name.data(), name.size());
}

// The layer or group number is not range-tested; the sum wraps like the 32-bit arithmetic it stands for.
i32 offsetBy(i32 stored, i32 unit, i32 stride)
{
    // Stored 10, unit 2 and stride 100 give 210. The product is formed in 64 bits and the sum in
    // unsigned arithmetic, so neither overflows as signed.
    return i32(u32(stored) + u32(i64(unit) * stride));
}

i32 findRelative(const KeyIndexTable<u32>& table, std::string_view name, i32 unit, i32 stride, const char* what)
{
    const i32 id = table.find(NameKeys::nameKey(name));
    // Table ids are those of unit 0, and a miss is negative. It must be caught before the shift,
    // which could turn -1 into a valid-looking id.
    if (id >= 0)
        return offsetBy(id, unit, stride);
    TableLog::write(TableLog::kWarn,
                    juce::String(what) + " (#" + juce::String(unit) + ") mod dest not found: " + asText(name));
    return -1;
}
} // namespace

i32 findModDestinationIndex(std::string_view name)
{
    const i32 id = sharedTables().parameterNames.indexOf(name);
    if (id >= 0)
        return id;
    TableLog::write(TableLog::kWarn, "mod dest not found: " + asText(name));
    // Unlike the relative lookups, a miss cannot be told from "---" by the result.
    return 0;
}

i32 findLayerModDestination(std::string_view name, i32 layer)
{
    return findRelative(sharedTables().layerModDestIdByName, name, layer, ParameterLayout::kLayerStride, "layer");
}

i32 findFxGroupModDestination(std::string_view name, i32 group)
{
    return findRelative(sharedTables().fxGroupModDestIdByName, name, group, ParameterLayout::kFxGroupStride,
                        "fx-group");
}

i32 findLayerModSource(std::string_view name) noexcept
{
    // The table's own miss value is -1, so it passes straight through.
    return sharedTables().layerModSourceIndexByName.find(NameKeys::nameKey(name));
}

i32 findFxGroupLfo(std::string_view name) noexcept
{
    return sharedTables().fxGroupLfoIndexByName.find(NameKeys::nameKey(name));
}
} // namespace Tarq
