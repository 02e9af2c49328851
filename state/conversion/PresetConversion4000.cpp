// Conversion steps of the 4.0 modulation model: fixed LFO amounts become layer matrix slots.
#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"
#include "state/records/PresetDefaults.h"

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
constexpr int kLimiterType = 12;

// Insert types whose first inserts old LFOs could modulate: degrader, distortion, talkbox.
bool lfoCanModulate(int type) noexcept
{
    return type == 4 || type == 5 || type == 11;
}

// Maps the byte number of a conversion row to its field: 14 to 16 lie in the first array, 19 to 21
// in the second, with 21 handled by the default.
i8& legacyAmount(LFO_PRESET& lfo, int byte) noexcept
{
    switch (byte)
    {
    case 14: return lfo.legacyAmounts[0];
    case 15: return lfo.legacyAmounts[1];
    case 16: return lfo.legacyAmounts[2];
    case 19: return lfo.legacyAmounts2[0];
    case 20: return lfo.legacyAmounts2[1];
    default: return lfo.legacyAmounts2[2];
    }
}
} // namespace

void StoredState::convertToVersion4000(bool singlePreset)
{
    auto& p = *currentPreset;
    // The step ends by setting version 4000, so a second call returns here and changes nothing.
    if (versionOf(p) > 3999)
        return;

    auto& limiterSlot = p.mainFxGroup().chain.inserts[4];
    const auto& oldLimiter = p.ver3Limiter;
    if (oldLimiter.enable != 0)
    {
        limiterSlot.prop.type = kLimiterType;
        auto& block = limiterSlot.types[kLimiterType].values;
        block[2] = oldLimiter.gain;
        block[3] = oldLimiter.threshold;
        block[4] = oldLimiter.attack;
        block[5] = oldLimiter.release;
    }
    // Set in both cases: without an old limiter the fifth insert is switched off.
    limiterSlot.prop.enable = oldLimiter.enable != 0 ? 1 : 0;

    buildDefaultChainLists(p);

    if (!singlePreset)
        instance.sound.arpMode = 0;

    for (auto& slot : p.modMatrix)
    {
        const auto d = text(slot.destination);
        // Takes any destination from "osc" to "pos", such as "osc1Pos", and frees the slot.
        if (startsWithIgnoreCase(d, "osc") && endsWithIgnoreCase(d, "pos"))
            setEmptyMainSlot(slot);
    }

    struct Row
    {
        int lfo, byte;
        const char* source;
        const char* destination; // nullptr: the insert parameter of the row's insert
        int insert;              // 0: always applies, else the insert whose type decides
    };
    static const Row rows[] = {
        {0, 14, "LFO1", "fltCut", 0},   {0, 15, "LFO1", "fltRes", 0}, {0, 16, "biLFO1", "oscPitch", 0},
        {0, 19, "LFO1", "oscPwm", 0},   {1, 14, "LFO2", "fltCut", 0}, {1, 15, "LFO2", "fltRes", 0},
        {1, 16, "biLFO2", "oscPitch", 0}, {1, 19, "LFO2", "oscPwm", 0}, {0, 20, "LFO1", nullptr, 1},
        {1, 20, "LFO2", nullptr, 1},    {0, 21, "LFO1", nullptr, 2},  {1, 21, "LFO2", nullptr, 2}};

    for (int l = 0; l < kNumLayers; ++l)
    {
        auto& layer = p.layer(l);
        const auto& inserts = p.fxGroup(l).chain.inserts;
        // Counts only the rows that apply, so the new slots fill the matrix from the front without
        // gaps and replace what was there.
        int next = 0;
        for (const auto& row : rows)
        {
            auto& amount = legacyAmount(layer.lfos[row.lfo], row.byte);
            if (amount == 0)
                continue;
            const char* destination = row.destination;
            if (row.insert != 0)
            {
                const int type = inserts[row.insert - 1].prop.type;
                // Skipping here leaves the amount in the LFO record, because no slot has taken it
                // over.
                if (!lfoCanModulate(type))
                    continue;
                // For row {1, 21, "LFO2", nullptr, 2} a talkbox in insert 2 gives "i2Par3", a
                // degrader or distortion "i2Par1". The 4.5 step later reads these names together
                // with the insert type.
                destination = row.insert == 1 ? (type == 11 ? "i1Par3" : "i1Par1") : (type == 11 ? "i2Par3" : "i2Par1");
            }
            auto& slot = layer.modMatrix[next++]; // at most 12 rows apply to 14 slots
            store(slot.source, row.source);
            store(slot.destination, destination);
            slot.depth = amount;
            slot.enable = 1;
            // Cleared through the reference once the slot holds it, so that the modulation does
            // not exist twice.
            amount = 0;
        }
    }

    p.version = 4000;
}

void StoredState::convertToVersion4080(i32 storedVersion)
{
    auto& p = *currentPreset;
    // Tests the version found in the state and not the current one. A preset stored before 4000
    // already stands at 4000 here, but its slots were just built by the step above and need no
    // cleanup.
    if (storedVersion >= 4000 && storedVersion <= 4079)
    {
        for (int l = 0; l < kNumLayers; ++l)
        {
            auto& layer = p.layer(l);
            const auto& inserts = p.fxGroup(l).chain.inserts;
            for (auto& slot : layer.modMatrix)
            {
                if (text(slot.destination) == "ampPan")
                {
                    const auto source = text(slot.source);
                    const int lfo = equalsIgnoreCase(source, "biLFO1") ? 0 : equalsIgnoreCase(source, "biLFO2") ? 1 : -1;
                    if (lfo >= 0)
                    {
                        // The depth has to be saved into the LFO before the slot is reset.
                        layer.lfos[lfo].pan = slot.depth;
                        setModSlotDefaults(slot);
                    }
                }
                // Read afresh, since the branch above may just have reset the slot.
                const auto d = text(slot.destination);
                const int insert = d.starts_with("i1") ? 0 : d.starts_with("i2") ? 1 : -1;
                if (insert >= 0 && !lfoCanModulate(inserts[insert].prop.type))
                    setModSlotDefaults(slot);
            }
        }
    }
    // Raises the number without ever lowering that of a newer preset.
    if (versionOf(p) <= 4079)
        p.version = 4080;
}
