/*
 * Edits a preset's zone table in place: appending a zone, dropping the last one and moving a
 * bound. Adding and removing start from the limited count and write the new one back, so a damaged
 * count is repaired by the first edit.
 */
#include "gui/pages/layer/KeyZoneEditing.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace Tarq::KeyZoneEditing
{
int zoneCount(const KEYZONE_PRESET& t) noexcept { return juce::jlimit(1, kMaxZones, int(t.count)); }

bool addZone(KEYZONE_PRESET& t) noexcept
{
    const int n = zoneCount(t);
    if (n >= kMaxZones) return false;
    juce::SparseSet<int> free;
    free.addRange({0, 128});
    for (int i = 0; i < n; ++i)
    {
        const int lo = juce::jlimit(0, 127, int(t.zones[i].low)), hi = juce::jlimit(0, 127, int(t.zones[i].high));
        // The end is exclusive: a zone 0..59 removes {0, 60}. An inverted zone such as 50..40
        // gives the empty range {50, 50} and takes no keys.
        free.removeRange({lo, std::max(lo, hi + 1)});
    }
    auto& added = t.zones[n];
    t.count = Tarq::u8(n + 1);
    if (free.getNumRanges() > 0)
    {
        const auto first = free.getRange(0);
        added.low = Tarq::i8(first.getStart());
        added.high = Tarq::i8(first.getEnd() - 1);
        return true;
    }
    auto& last = t.zones[n - 1];
    const int lo = last.low, hi = last.high;
    // A last zone of 0..127 has mid = 63: it keeps 0..63 and the added zone gets 64..127.
    const int mid = lo + (hi - lo) / 2;
    added.low = Tarq::i8(mid + 1);
    added.high = Tarq::i8(std::max(mid + 1, hi));
    last.high = Tarq::i8(std::max(mid, lo));
    return true;
}

std::vector<int> removeZone(KEYZONE_PRESET& t, Tarq::i8* const layerZones[], int numLayers) noexcept
{
    // From 3 zones n becomes 2, so a layer on index 2 moves to index 1.
    const int n = std::max(zoneCount(t) - 1, 1);
    t.count = Tarq::u8(n);
    std::vector<int> moved;
    for (int l = 0; l < numLayers; ++l)
        if (layerZones[l] != nullptr && *layerZones[l] >= n)
        {
            *layerZones[l] = Tarq::i8(n - 1);
            moved.push_back(l);
        }
    return moved;
}

void setEdge(KEYZONE_ZONE& z, int key, bool lowEdge) noexcept
{
    key = juce::jlimit(0, 127, key);
    if (lowEdge)
        z.low = Tarq::i8(std::min(int(z.high), key));
    else
        z.high = Tarq::i8(std::max(int(z.low), key));
}
} // namespace Tarq::KeyZoneEditing
