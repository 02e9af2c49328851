#pragma once

#include "framework/TolvenTypes.h"

#include <cstddef>

namespace Tarq
{
// The container generations. A content folder's version 0x00MMmmpp decides which one its writers produce;
// readers accept them all.
enum class OvsGeneration
{
    legacyPlain,
    legacyMasked,
    v25,
    v45,
    v52
};

struct OvsFormat
{
    static constexpr u32 kMaskedFrom = 0x020201;
    static constexpr u32 kHeaderFrom = 0x020500;
    static constexpr u32 kBlockCodecFrom = 0x040505;
    static constexpr u32 kWideRecordsFrom = 0x05020C;
    static constexpr std::size_t kMagicSize = 16;
    static constexpr u32 kMaxVariations = 127;
    static constexpr u32 kMaxZones = 128;
    // Zones of the oldest files, which store no zone count.
    static constexpr u32 kOldestZoneCount = 21;
    // Below this a file cannot be a container at all.
    static constexpr std::size_t kMinimumFileSize = 32;

    static constexpr const char* kMagic52 = "ORVEL5.2 Sample";
    static constexpr const char* kMagic45 = "ORVEL4.5 Sample";
    static constexpr const char* kMagic25 = "ORVEL2.5 Sample";

    OvsGeneration generation = OvsGeneration::v52;
    const char* magic = nullptr; // null: no header
    std::size_t recordSize = 0;
    bool masked = false;
    bool blockCodec = false; // KLP1 blocks, else the older sample-data codec

    static OvsFormat forContentVersion(u32 contentVersion) noexcept;
    // Wavetables are always of the 2.5 generation, masked from 2.2.1.
    static OvsFormat forWavetable(u32 contentVersion) noexcept;
    static OvsFormat forGeneration(OvsGeneration generation) noexcept;
};
} // namespace Tarq
