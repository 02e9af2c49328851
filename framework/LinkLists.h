#pragma once

#include "foundation/SharedValues.h"
#include "framework/IDSPModule.h"
#include "framework/TolvenTypes.h"

#include <atomic>
#include <cmath>

namespace Tarq
{
// A layer's modulation matrix at control rate: source value, curve, amount, destination.
class ModulationLinks
{
public:
    static constexpr int kCapacity = 14;

    struct Entry
    {
        IDSPModule* source = nullptr;
        i8 curve = 0;
        u8 outputKind = 0; // 0 unipolar, 1 bipolar
        f32 amount = 0.0f;
        u32 destination = 0;
        f32 result = 0.0f;
    };

    void clear() noexcept { count = 0; }
    // The last output of an entry, as the audio thread left it.
    f32 resultOf(int i) const noexcept
    {
        return loadShared(entries[i].result);
    }
    // Refuses entries past the capacity.
    bool add(IDSPModule* module, i8 curve, u8 outputKind, u32 destination, f32 amount) noexcept;

    // The same sources, curves and destinations in the same order: only the amounts may differ.
    bool sameRouting(const ModulationLinks& other) const noexcept
    {
        if (count != other.count) return false;
        for (int i = 0; i < count; ++i)
        {
            const Entry &a = entries[i], &b = other.entries[i];
            if (a.source != b.source || a.curve != b.curve || a.outputKind != b.outputKind ||
                a.destination != b.destination)
                return false;
        }
        return true;
    }
    // A depth change while the audio thread applies the links: the amounts are words it loads whole.
    void takeAmounts(const ModulationLinks& other) noexcept
    {
        for (int i = 0; i < count; ++i)
            storeShared(entries[i].amount, other.entries[i].amount);
    }

    // Map provides addValue(int key, u8 stamp, float); Curve is the engine's curve shaper (int, float) -> float.
    template <typename Map, typename Curve>
    void apply(int voice, u8 stamp, Map& map, Curve&& curve) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            auto& e = entries[i];
            float value = e.outputKind == 0 ? e.source->getValue(voice) : e.source->getBipolarValue(voice);
            value = curve(int(e.curve), value) * loadShared(e.amount);
            // The editor's live display reads it from the message thread.
            storeShared(e.result, value);
            map.addValue(int(e.destination) * 129 + voice, stamp, value);
        }
    }

    Entry entries[kCapacity];
    i32 count = 0;
};

// A layer's function matrix: combines two module values and hands the result to a target module.
class FunctionLinks
{
public:
    // A layer has five function slots.
    static constexpr int kCapacity = 5;

    struct Entry
    {
        IDSPModule* first = nullptr;
        IDSPModule* second = nullptr;
        u8 firstKind = 0;
        u8 secondKind = 0;
        u8 operation = 0;
        IDSPModule* target = nullptr;
    };

    void clear() noexcept { count = 0; }
    // Refuses links that feed their own target and entries past the capacity.
    bool add(IDSPModule* first, IDSPModule* second, u8 firstKind, u8 secondKind, u8 operation,
             IDSPModule* target) noexcept;
    void apply(int voice) noexcept;

    static float combine(u8 operation, float x, float y) noexcept;

    bool operator==(const FunctionLinks& other) const noexcept
    {
        if (count != other.count) return false;
        for (int i = 0; i < count; ++i)
        {
            const Entry &a = entries[i], &b = other.entries[i];
            if (a.first != b.first || a.second != b.second || a.firstKind != b.firstKind ||
                a.secondKind != b.secondKind || a.operation != b.operation || a.target != b.target)
                return false;
        }
        return true;
    }

    Entry entries[kCapacity];
    i32 count = 0;
};
} // namespace Tarq
