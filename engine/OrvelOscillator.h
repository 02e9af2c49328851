#pragma once

#include "dsp/generators/CGenerator_SamplePlayer.h"
#include "dsp/generators/CloudGenerator.h"
#include "dsp/generators/FMGenerator.h"
#include "dsp/generators/Generator_VirtualAnalog.h"
#include "dsp/generators/RetroGenerator.h"
#include "dsp/generators/SampleZone.h"
#include "dsp/generators/TimestretchingGenerator.h"
#include "dsp/generators/WavetableGenerator.h"
#include "framework/TolvenTypes.h"

#include <array>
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
    // Zones of one variation as far as the tables hold them (0 for a variation outside them).
    int zoneCountOf(int variation) const noexcept;
    // The zone at a position inside its variation, or null; and the position of a zone of that variation.
    const Tarq::SampleZone* zoneAt(int variation, int index) const noexcept;
    int zoneIndexOf(int variation, const Tarq::SampleZone* zone) const noexcept;
    // The record index (variation * 128 + position) of one of the slot's zones; -1 for any other pointer.
    int zoneRecordOf(const Tarq::SampleZone* zone) const noexcept;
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
    // Counts the slot's releases (every load goes through one): a rebuild begun before one is stale.
    std::atomic<Tarq::u32> releaseCount{0};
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

    // ---- Generators of the slot's kind and its key and velocity gains (OSOscillatorSlots.cpp) ----
    // Created and deleted only under the engine lock, so the audio thread never sees a pointer go stale.
    // A copy of the slot keeps its own generators.
    std::unique_ptr<Tarq::CGenerator_SamplePlayer> sampleMain, sampleOctave;
    std::unique_ptr<Tarq::Generator_VirtualAnalog> vaMain, vaOctave;
    std::unique_ptr<Tarq::WavetableGenerator> wavetableMain, wavetableOctave;
    std::unique_ptr<Tarq::TimestretchingGenerator> timestretch;
    std::unique_ptr<Tarq::FMGenerator> fm;
    std::unique_ptr<Tarq::CloudGenerator> cloud;
    std::unique_ptr<Tarq::GrainGenerator> grain;
    std::unique_ptr<Tarq::RetroGenerator> retroMain, retroSecond;
    float keyGain[128] = {};
    float velocityGain[128] = {};

    static constexpr int kNumGeneratorPositions = 12;
    // The twelve positions in their fixed order; null where absent.
    std::array<Tarq::IDSPModule*, kNumGeneratorPositions> generators() const noexcept
    {
        return {sampleMain.get(), sampleOctave.get(), vaMain.get(),    vaOctave.get(),   wavetableMain.get(),
                wavetableOctave.get(), timestretch.get(), fm.get(),    cloud.get(),      grain.get(),
                retroMain.get(), retroSecond.get()};
    }
    int generatorCount() const noexcept
    {
        int n = 0;
        for (auto* g : generators())
            n += g != nullptr ? 1 : 0;
        return n;
    }
    // The voice path's side: whether the slot can sound and its tick bookkeeping.
    Tarq::u8 synthesis = 0; // the slot's kind is virtual analog, wavetable or FM
    Tarq::u8 settingsStamp = 0; // tick stamp of the last push of the generators' shared settings
    bool hasSynthGenerator() const noexcept { return vaMain != nullptr || wavetableMain != nullptr || fm != nullptr; }
    bool hasSampleGenerator() const noexcept
    {
        return sampleMain != nullptr || timestretch != nullptr || cloud != nullptr || grain != nullptr ||
               retroMain != nullptr;
    }
};
