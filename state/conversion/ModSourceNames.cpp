/*
 * Recognizes and rewrites modulation-source names in preset records. Slots are walked as raw
 * bytes, so one function serves the layer matrix and the group slots alike; the FX-group lookup is
 * handed on to the destination tables.
 */
#include "state/conversion/ModSourceNames.h"

#include "state/conversion/ConversionHelpers.h"
#include "tables/ModDestinationLookup.h"

#include <cstdio>
#include <cstring>

namespace Tarq
{
namespace
{
// The source name is read from the start of each slot, so slots passed in must be 36 bytes apart
// and begin with it.
constexpr int kSlotSize = 36;
constexpr int kSourceSize = 16;

struct BipolarName
{
    const char* stored;
    const char* plain;
};

constexpr BipolarName kBipolarNames[] = {{"biLFO1", "LFO1"},   {"biLFO2", "LFO2"}, {"biStep1", "step1"},
                                         {"biStep2", "step2"}, {"biEnv1", "env1"}, {"biEnv2", "env2"},
                                         {"biEnv3", "env3"},   {"biEnv4", "env4"}, {"biKey", "key"}};
} // namespace

bool convertBipolarSourceName(char (&source)[16]) noexcept
{
    // This view points into the field that store() clears, so it must not be used after a hit.
    const auto name = Conversion::text(source);
    for (const auto& row : kBipolarNames)
    {
        if (!Conversion::equalsIgnoreCase(name, row.stored))
            continue;
        Conversion::store(source, row.plain);
        return true;
    }
    return false;
}

bool isLfoModulationSource(int lfoIndex, const void* slots, int count) noexcept
{
    if (slots == nullptr || count <= 0)
        return false;
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "lfo%d", lfoIndex + 1);
    const auto* bytes = static_cast<const char*>(slots);
    for (int i = 0; i < count; ++i)
    {
        const char* source = bytes + i * kSlotSize;
        size_t n = 0;
        while (n < kSourceSize && source[n] != 0)
            ++n;
        // A substring test, so "biLFO1" counts as a use of LFO 1 too.
        if (Conversion::containsIgnoreCase({source, n}, wanted))
            return true;
    }
    return false;
}

i32 findFxGroupModSource(const char* name) noexcept
{
    return name == nullptr ? -1 : findFxGroupLfo(name);
}
} // namespace Tarq
