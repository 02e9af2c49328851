/*
 * Keeps one oscillator's sample zones in a flat table, 128 records per variation, and a key map of
 * raw pointers into that table. setVariationCount sizes the tables, and rebuildKeyMap then turns
 * the filled zones into map entries, which zoneForKey reads without searching. The other lookups
 * go by table position and count only the zones in use. Since the map points into the zones
 * vector, whatever resizes or replaces that vector must also reset or rebuild the map.
 */
#include "engine/OrvelOscillator.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Tarq;

ORVEL_OSCILLATOR& ORVEL_OSCILLATOR::operator=(const ORVEL_OSCILLATOR& other)
{
    if (this != &other)
    {
        // Generators, gains, synthesis and settingsStamp are not assigned here, so the destination
        // keeps its own.
        syntheticGenerator = other.syntheticGenerator;
        active = other.active;
        loadStatus.store(other.loadStatus.load());
        releaseCount.store(other.releaseCount.load());
        std::memcpy(sampleName, other.sampleName, sizeof(sampleName));
        oscillatorIndex = other.oscillatorIndex;
        variationCount = other.variationCount;
        variationTable = other.variationTable;
        zoneCounts = other.zoneCounts;
        zones = other.zones;
        audio = other.audio;
        holdTimer = other.holdTimer;
        currentVariation = other.currentVariation;
        sampleShift = other.sampleShift;
    }
    // The map must point into this slot's zones, never into the source's.
    rebuildKeyMap(other);
    return *this;
}

void ORVEL_OSCILLATOR::setVariationCount(int count)
{
    count = std::max(count, 0);
    variationCount = count;
    // Every map entry becomes null because assigning the zones can move or blank the records it
    // pointed to. Two variations give 256 zone records and 256 map entries.
    zoneCounts.assign(size_t(count), 0);
    zones.assign(size_t(count) * kZonesPerVariation, SampleZone{});
    variationTable.assign(size_t(count), 0);
    keyMap.assign(size_t(count) * 128, nullptr);
}

void ORVEL_OSCILLATOR::rebuildKeyMap(const ORVEL_OSCILLATOR& sizeFrom)
{
    keyMap.assign(sizeFrom.keyMap.size(), nullptr);
    if (variationCount < 1 || zoneCounts.empty())
        return;
    // The smallest table sets the limit, so tables of unequal size are never overrun.
    const int variations = std::min({variationCount, int(zoneCounts.size()), int(keyMap.size() / 128),
                                     int(zones.size() / kZonesPerVariation)});
    for (int v = 0; v < variations; ++v)
    {
        const int count = std::clamp(zoneCounts[size_t(v)], 0, kZonesPerVariation);
        for (int z = 0; z < count; ++z)
        {
            const SampleZone& zone = zones[size_t(v * kZonesPerVariation + z)];
            // Keys come from sample files: keep them inside this variation's 128 entries.
            const int lo = std::max(int(zone.lowKey), 0);
            const int hi = std::min(int(zone.highKey), 127);
            // Where zones overlap, the later one wins: with 0-60 followed by 48-72, keys 48-60
            // play the second. A range with low above high maps nothing.
            for (int k = lo; k <= hi; ++k)
                keyMap[size_t(v * 128 + k)] = &zone;
        }
    }
}

const SampleZone* ORVEL_OSCILLATOR::zoneForKey(int variation, int key) const noexcept
{
    const size_t i = size_t(variation) * 128 + size_t(key);
    // Key 128 must be refused by itself, as its index would land on key 0 of the next variation.
    if (variation < 0 || key < 0 || key > 127 || i >= keyMap.size())
        return nullptr;
    return keyMap[i];
}

int ORVEL_OSCILLATOR::zoneCountOf(int variation) const noexcept
{
    if (variation < 0 || variation >= variationCount || size_t(variation) >= zoneCounts.size() ||
        zones.size() < size_t(variation + 1) * kZonesPerVariation)
        return 0;
    return std::clamp(zoneCounts[size_t(variation)], 0, kZonesPerVariation);
}

const SampleZone* ORVEL_OSCILLATOR::zoneAt(int variation, int index) const noexcept
{
    if (index < 0 || index >= zoneCountOf(variation))
        return nullptr;
    return &zones[size_t(variation * kZonesPerVariation + index)];
}

int ORVEL_OSCILLATOR::zoneIndexOf(int variation, const SampleZone* zone) const noexcept
{
    const int count = zoneCountOf(variation);
    if (zone == nullptr || count == 0)
        return -1;
    const SampleZone* first = &zones[size_t(variation * kZonesPerVariation)];
    return zone >= first && zone < first + count ? int(zone - first) : -1;
}

int ORVEL_OSCILLATOR::zoneRecordOf(const SampleZone* zone) const noexcept
{
    // std::less orders even unrelated pointers, which the built-in comparison does not guarantee.
    const std::less<const SampleZone*> before;
    if (zone == nullptr || zones.empty() || before(zone, zones.data()) || !before(zone, zones.data() + zones.size()))
        return -1;
    const int record = int(zone - zones.data());
    // Record 130 is variation 1, position 2, and counts only if that variation has at least three
    // zones in use.
    return zoneIndexOf(record / kZonesPerVariation, zone) >= 0 ? record : -1;
}

void ORVEL_OSCILLATOR::clear()
{
    *this = ORVEL_OSCILLATOR();
}
