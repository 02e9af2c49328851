/*
 * Reads the raw bytes of an effect's stored record to tell whether its mixing values let nothing
 * of the effect through, and builds the matching parameter names. The effect number is first
 * mapped to an insert slot; for an insert, the type stored in the slot picks the bytes and the
 * name prefix, and the slot number goes into the names. Other numbers stand for a fixed effect of
 * the chain. A number or insert type without a case gives the default result: not inaudible, with
 * empty names.
 */
#include "engine/EffectMixInfo.h"

namespace Tarq
{
namespace
{
// The offsets used below count bytes from the start of the record, so a change to a record's
// layout has to be matched here.
template <typename Record> const u8* bytesOf(const Record& r) noexcept
{
    return reinterpret_cast<const u8*>(&r);
}

EffectMixInfo mixOnly(bool inaudible, const juce::String& mix)
{
    EffectMixInfo info;
    info.inaudible = inaudible;
    info.mix = mix;
    return info;
}

EffectMixInfo dryWet(bool inaudible, const juce::String& dry, const juce::String& wet, const juce::String& mix = {})
{
    EffectMixInfo info;
    info.inaudible = inaudible;
    info.dry = dry;
    info.wet = wet;
    info.mix = mix;
    return info;
}

// Inserts sit in two ranges: 0 and 1 are slots 0 and 1, 11 to 13 are slots 2 to 4 (11 - 9 = 2). -1
// sends the caller on to its switch.
int insertSlotOf(int fxId) noexcept
{
    if (fxId == 0 || fxId == 1) return fxId;
    return fxId >= 11 && fxId <= 13 ? fxId - 9 : -1;
}

EffectMixInfo insertInfo(const INSERT_FX_SLOT& slot, int number)
{
    const int type = slot.prop.type;
    if (type < 0 || type >= kNumInsertTypes) return {};
    const auto* b = reinterpret_cast<const u8*>(slot.types[type].values);
    const juce::String n(number);
    switch (type)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 13:
    case 15:
    case 18:
    case 19:
    {
        // Each case label above needs a row here, or its names would lack their prefix. Type 2
        // with number 3 gives ph3Dry and ph3Wet.
        static const std::pair<int, const char*> kPrefixes[] = {{0, "ch"},   {1, "fl"},   {2, "ph"},   {3, "en"},
                                                                {4, "deg"},  {5, "dis"},  {6, "ap"},   {11, "tb"},
                                                                {13, "ovr"}, {15, "rzr"}, {18, "fzz"}, {19, "tub"}};
        juce::String p;
        for (const auto& [t, prefix] : kPrefixes)
            if (t == type) p = prefix;
        return dryWet(b[0] == 127 && b[1] == 0, p + n + "Dry", p + n + "Wet");
    }
    case 8:
        return mixOnly(b[2] == 0, "rm" + n + "Dpt");
    case 14:
        return dryWet(b[2] == 0 && b[3] == 0, "noi" + n + "Crk", "noi" + n + "Noi");
    case 16:
        return dryWet(b[5] == 0 && b[7] == 0 && b[9] == 0, "mag" + n + "WowD", "mag" + n + "FltD", "mag" + n + "DrpD");
    default:
        break;
    }
    struct MixCase
    {
        int type, byte;
        const char* prefix;
    };
    // The byte is the offset of the mix value within that type's values. The number follows the
    // prefix directly, so type 23 with number 1 gives ae11Mix.
    static constexpr MixCase kMix[] = {{20, 16, "wah"}, {21, 11, "rot"}, {22, 19, "ach"}, {23, 11, "ae1"},
                                       {24, 13, "ae2"}, {25, 9, "afl"},  {26, 14, "ap2"}, {27, 9, "acp"}};
    for (const auto& c : kMix)
        if (c.type == type)
        {
            EffectMixInfo info;
            info.inaudible = b[c.byte] == 0;
            info.mix = juce::String(c.prefix) + n + "Mix";
            return info;
        }
    return {};
}
} // namespace

EffectMixInfo EffectMixInfo::of(const FX_GROUP_PRESET& group, int fxId)
{
    const auto& c = group.chain;
    if (const int slot = insertSlotOf(fxId); slot >= 0) return insertInfo(c.inserts[slot], slot + 1);
    switch (fxId)
    {
    case 8:
        return mixOnly(bytesOf(c.delay)[2] == 0, "dlyMix");
    case 9:
        return mixOnly(bytesOf(c.reverb)[2] == 0, "revMix");
    case 10:
        return dryWet(bytesOf(c.impulse)[33] == 127 && bytesOf(c.impulse)[34] == 0, "impDry", "impWet");
    case 14:
        return dryWet(bytesOf(c.glitch)[1] == 127 && bytesOf(c.glitch)[2] == 0, "glitchDry", "glitchWet");
    case 15:
        return dryWet(bytesOf(c.otter)[1] == 127 && bytesOf(c.otter)[2] == 0, "otterDry", "otterWet");
    case 18:
        return mixOnly(bytesOf(c.ducker)[1] == 0, "duckerDepth");
    case 19:
        return mixOnly(bytesOf(c.vinylizer)[1] == 0, "vinMix");
    case 20:
        return mixOnly(bytesOf(c.bbd)[1] == 0, "bbdMix");
    case 21:
        return mixOnly(bytesOf(c.vowelFilter)[8] == 0, "vowMix");
    case 22:
        return mixOnly(bytesOf(c.particle)[1] == 0, "prtMix");
    default:
        return {};
    }
}
} // namespace Tarq
