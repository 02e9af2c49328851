#pragma once

#include "dsp/generators/SampleZone.h"
#include "framework/TolvenTypes.h"

#include <atomic>
#include <memory>
#include <vector>

// The runtime sample slot of one oscillator: the loaded zones per variation and the key map that the
// sample generators read. Copies share the loaded audio; only the zone records and key map are copied.
struct ORVEL_OSCILLATOR
{
    static constexpr int kZonesPerVariation = 128;
    static constexpr int kNameSize = 128;

    ORVEL_OSCILLATOR() = default;
    ORVEL_OSCILLATOR(const ORVEL_OSCILLATOR& other) { *this = other; }
    ORVEL_OSCILLATOR& operator=(const ORVEL_OSCILLATOR& other);

    // Rebuilds the key map from this slot's own zones, sized like `sizeFrom`'s key map.
    void rebuildKeyMap(const ORVEL_OSCILLATOR& sizeFrom);
    const Tarq::SampleZone* zoneForKey(int variation, int key) const noexcept;
    // Sets the zone lists for `count` variations, with room for 128 zones each.
    void setVariationCount(int count);
    void clear();

    // Set while the slot runs a generator that needs no sample data.
    bool syntheticGenerator = false;
    // Render and the control tick use the slot while this is set.
    Tarq::u8 active = 1;
    // Non-zero while a loader fills the slot; the processor is silent meanwhile.
    std::atomic<Tarq::i32> loadStatus{0};
    char sampleName[kNameSize] = {};
    Tarq::i32 oscillatorIndex = 0;
    Tarq::i32 variationCount = 0;
    std::vector<Tarq::u32> variationTable;
    std::vector<Tarq::i32> zoneCounts;
    std::vector<Tarq::SampleZone> zones;
    std::vector<const Tarq::SampleZone*> keyMap;
    // The decoded audio the zones point into; kept alive by every slot that shares it.
    std::shared_ptr<const void> audio;
    Tarq::i32 holdTimer = 0;
    Tarq::i32 currentVariation = 0;
    Tarq::i32 sampleShift = 0;
};
