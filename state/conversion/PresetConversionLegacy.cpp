// Conversion steps of presets stored before version 3450.
#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"

#include <algorithm>
#include <cmath>

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
constexpr int kCompressorType = 10;
constexpr int kEnsembleType = 3;
constexpr int kLegacyNameOffset = 3;

// Visits each insert slot of every effect group, whatever effect the slot has selected, so the
// steps below also convert stored values of effects that are not in use.
template <typename Fn>
void forEachInsertSlot(OS_PRESET& preset, Fn&& fn)
{
    for (auto& group : preset.fxGroups)
        for (auto& slot : group.chain.inserts)
            fn(slot);
}
} // namespace

// Does not raise the version itself; the check only keeps it off presets above 3999, whose
// oscillator records are not read as names.
void StoredState::convertOscillatorNames()
{
    auto& p = *currentPreset;
    if (versionOf(p) > 3999)
        return;
    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& osc = p.oscillator(i);
        auto& name = p.oscillatorName(i).name;
        // The old name runs from byte 3 to the end of the 96-byte record at most.
        const auto* old = reinterpret_cast<const char*>(&osc) + kLegacyNameOffset;
        size_t n = 0;
        // Stops after 93 source bytes (96 - 3), one byte short of the new field's size, or at the
        // first zero, so an old name without a terminator cannot run into the next record.
        while (n < sizeof(OSC_PRESET) - kLegacyNameOffset && n < sizeof name - 1 && old[n] != 0)
            ++n;
        store(name, {old, n});
        // The old name lies in the same record as the type, so the type is written only after the
        // name was copied. "osc/Saw" gives kOscVirtualAnalog; anything else, an empty name
        // included, gives kOscSample.
        osc.type = startsWithIgnoreCase(text(name), "OSC/") ? kOscVirtualAnalog : kOscSample;
    }
}

void StoredState::convertToVersion2000()
{
    auto& p = *currentPreset;
    if (versionOf(p) >= 2000)
        return;
    if (p.version == 0)
    {
        // Old lengths counted in eighths. The product can pass the gate's 32 steps; it is held there rather
        // than wrapped, which would leave a length the load check replaces with the "Init" pattern.
        for (auto& group : p.fxGroups)
        {
            auto& gate = group.chain.tranceGate;
            // Read as unsigned: a stored 1 gives 16 steps, 3 gives 32, and 4 gives 40, which is
            // held at 32.
            const int length = int(static_cast<u8>(gate.length)) * 8 + 8;
            gate.length = static_cast<i8>(std::min(length, kStepLfoMaxSteps));
        }
    }
    p.version = 2000;
}

void StoredState::convertToVersion2200()
{
    auto& p = *currentPreset;
    if (versionOf(p) >= 2200)
        return;
    for (auto& layer : p.layers)
        for (auto& lfo : layer.lfos)
            if (lfo.shape == 6)
                lfo.smoothing = 0;
    p.version = 2200;
}

void StoredState::convertToVersion3000()
{
    auto& p = *currentPreset;
    if (versionOf(p) > 2999)
        return;

    // Flips the sign, so 2 becomes -2. A second pass would flip it back, which the version check
    // above prevents.
    p.pitchBend.down = static_cast<i8>(-static_cast<u8>(p.pitchBend.down));
    for (auto& slot : p.modMatrix)
        slot.enable = 1;
    for (auto& group : p.fxGroups)
    {
        group.chain.delay.mode[0] = 0;
        group.chain.reverb.type[0] = 0;
    }
    auto& main = p.mainFxGroup().chain;
    main.filter.type[0] = 0;
    main.reverb.damping = 125;

    auto& impulse = main.impulse;
    if (impulse.envelopeOn == 0)
    {
        impulse.envelopeOn = 1;
        // The rebuilder receives the record itself, so envelopeOn is set before the call. Without
        // a rebuilder, or with the effect off, only the flag changes.
        if (impulse.enable != 0 && mainImpulseRebuilder != nullptr)
            mainImpulseRebuilder->buildImpulseResponse(impulse, getConversionSampleRate());
    }

    forEachInsertSlot(p, [](INSERT_FX_SLOT& slot) { slot.types[kEnsembleType].values[5] = 0; });

    for (auto& layer : p.layers)
        layer.arp.shuffle = p.arp.shuffle;

    // Key zones from the layers' key ranges: one zone per distinct range, sorted by low then high key.
    struct Zone
    {
        i8 low, high;
        u16 layers; // bit per layer
    };
    // Each layer adds at most one zone, so kNumLayers entries suffice.
    Zone zones[kNumLayers];
    int zoneCount = 0;
    for (int l = 0; l < kNumLayers; ++l)
    {
        const auto& layer = p.layer(l);
        // A layer that is not playable adds no zone and keeps its keyZone, apart from the 255 case
        // below.
        if (layer.properties.playable == 0)
            continue;
        const i8 low = layer.keyRange.low, high = layer.keyRange.high;
        auto* same = std::find_if(zones, zones + zoneCount, [&](const Zone& z) { return z.low == low && z.high == high; });
        if (same != zones + zoneCount)
            same->layers = u16(same->layers | (1u << l));
        else
            zones[zoneCount++] = {low, high, u16(1u << l)};
    }
    // Sorting comes before any index is handed out, because keyZone is a position in this order.
    // With layers 0 and 2 on keys 0-59 and layer 1 on 60-127, layers 0 and 2 get zone 0 and layer
    // 1 gets zone 1.
    std::stable_sort(zones, zones + zoneCount,
                     [](const Zone& a, const Zone& b) { return a.low != b.low ? a.low < b.low : a.high < b.high; });
    p.keyZones.count = static_cast<u8>(zoneCount);
    for (int z = 0; z < zoneCount; ++z)
    {
        p.keyZones.zones[z] = {1, zones[z].low, zones[z].high};
        for (int l = 0; l < kNumLayers; ++l)
            if (zones[z].layers & (1u << l))
                p.layer(l).keyZone = static_cast<i8>(z);
    }
    for (auto& layer : p.layers)
        if (static_cast<u8>(layer.keyZone) == 255)
            layer.keyZone = 0;
    // When all playable layers share one range, their zone is widened to the full 0-127; the
    // layers' own keyRange stays as it was.
    if (zoneCount == 1)
    {
        p.keyZones.zones[0].low = 0;
        p.keyZones.zones[0].high = 127;
    }

    p.version = 3000;
}

void StoredState::convertToVersion3310()
{
    auto& p = *currentPreset;
    if (versionOf(p) >= 3310)
        return;
    // Cut filters of the compressor move onto a square-root curve; 127.99 keeps the top value at 127.
    forEachInsertSlot(p, [](INSERT_FX_SLOT& slot) {
        auto& block = slot.types[kCompressorType].values;
        for (int b : {7, 8})
        {
            const int v = block[b];
            // A negative value has no real square root, and converting the resulting NaN to an
            // integer would be undefined.
            if (v < 0)
            {
                block[b] = 0;
                continue;
            }
            const float r = std::sqrt(float(v) * 0.007874016f);
            // Example: 32 gives sqrt(0.252) = 0.502, times 127.99 is 64.2, stored as 64.
            block[b] = static_cast<i8>(int(r * 127.99f));
        }
    });
    p.version = 3310;
}

void StoredState::convertToVersion3450(i32 storedVersion)
{
    auto& p = *currentPreset;
    // Asks for the stored version, because earlier steps of the chain have already raised the one
    // in the preset.
    if (storedVersion >= 3260 && storedVersion <= 3440)
    {
        forEachInsertSlot(p, [](INSERT_FX_SLOT& slot) {
            if (slot.prop.type != kCompressorType)
                return;
            auto& block = slot.types[kCompressorType].values;
            for (int b : {7, 8})
            {
                // Limits the value to 1..126: 127 becomes 126, and 0 or a negative value becomes
                // 1.
                int v = std::min(int(block[b]), 126);
                if (v < 2)
                    v = 1;
                block[b] = static_cast<i8>(v);
            }
        });
    }
    if (versionOf(p) <= 3449)
        p.version = 3450;
}
