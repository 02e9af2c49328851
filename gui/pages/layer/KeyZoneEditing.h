#pragma once

#include "state/records/PresetRecords.h"

#include <vector>

// What the key-zone editor does to the preset's zone table. Counts are bounded on every read, so a damaged
// count never reaches past the table.
namespace Tarq::KeyZoneEditing
{
inline constexpr int kMaxZones = 8;

// The zones in use: the stored count limited to 1..8.
int zoneCount(const KEYZONE_PRESET& table) noexcept;
// Adds a zone over the lowest free keys, or splits the last zone when every key is taken; false at 8 zones.
bool addZone(KEYZONE_PRESET& table) noexcept;
// Drops the last zone (one always stays); returns the layers whose zone index had to move to the new last zone.
std::vector<int> removeZone(KEYZONE_PRESET& table, Tarq::i8* const layerZones[], int numLayers) noexcept;
// A dragged edge or a bound chosen from a note menu; the zone never inverts.
void setEdge(KEYZONE_ZONE& zone, int key, bool lowEdge) noexcept;
} // namespace Tarq::KeyZoneEditing
