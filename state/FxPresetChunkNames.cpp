/*
 * Translates between effect types or ids and the names their chunks carry, and renames the chunks
 * of a stored stream. The type table serves the code lookup and the selection by text, where a
 * type's position is also its bit number. The two stream functions pass a naming rule to
 * TolvenChunkList::renameChunks, and an empty result from a rule means that the name stays.
 */
#include "state/FxPresetChunkNames.h"

#include "framework/TolvenChunkList.h"

#include <cstring>

namespace Tarq::FxPresetChunkNames
{
namespace
{
// The position is the type number, so entries must not be reordered: "AP" is type 6 and "AP2" type
// 26.
constexpr const char* kInsertTypeCodes[kNumInsertTypes] = {
    "CH", "FL", "PH", "EN", "DG",  "DS",  "AP",  "ST", "RM",  "GA",  "CO",  "TB",  "LM",  "OD",  "NS", "RZ",
    "MA", "WM", "FZ", "TU", "WW",  "RT",  "ACH", "AE1", "AE2", "AF", "AP2", "ACO", "TOL", "PBA", "ANA"};

// Ids 0 and 1 and 11 to 13 are the insert slots 0 to 4, ids 4 to 7 the EQ bands 0 to 3.
constexpr int kRenameIndex[kNumEffectIds] = {0, 1, -1, -1, 0, 1, 2, 3, -1, -1, -1, 2,
                                             3, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

juce::String dropFirstDigitAfter(const juce::String& name, const char* prefix, int lastDigit)
{
    // The lowest digit found wins, wherever it stands, and only its first occurrence is removed.
    // In "PRESET_FX2_7" the match starts at 7 and the digit is at 9, which leaves "PRESET_FX_7".
    for (int d = 0; d <= lastDigit; ++d)
    {
        const int at = name.indexOf(juce::String(prefix) + juce::String(d));
        if (at >= 0)
        {
            const int digit = at + int(std::strlen(prefix));
            return name.substring(0, digit) + name.substring(digit + 1);
        }
    }
    return {};
}
} // namespace

char insertTypeLetter(int type) noexcept
{
    // Type 29 gives 'M'. The range is not checked, so callers pass 0 to 30.
    return type == 30 ? 'O' : char('0' + type);
}

const char* insertTypeCode(int type) noexcept
{
    return type >= 0 && type < kNumInsertTypes ? kInsertTypeCodes[type] : nullptr;
}

std::uint32_t insertTypesSelectedBy(const juce::String& selectingText)
{
    std::uint32_t selected = 0;
    for (int t = 0; t < kNumInsertTypes; ++t)
        if (selectingText.startsWithIgnoreCase(kInsertTypeCodes[t]))
            selected |= 1u << t;
    return selected;
}

int renameIndex(int effectId) noexcept
{
    return effectId >= 0 && effectId < kNumEffectIds ? kRenameIndex[effectId] : -1;
}

juce::String withoutIndex(const juce::String& name)
{
    const juce::String fx = dropFirstDigitAfter(name, "FX", 4);
    return fx.isNotEmpty() ? fx : dropFirstDigitAfter(name, "EQ", 3);
}

void removeIndexFromFXChunkNames(std::span<std::uint8_t> stream)
{
    TolvenChunkList::renameChunks(stream, [](const juce::String& name) { return withoutIndex(name); });
}

void addIndexToFXChunkNames(std::span<std::uint8_t> stream, int index)
{
    const juce::String digits(index);
    TolvenChunkList::renameChunks(stream, [&digits](const juce::String& name) -> juce::String {
        // An index already present is not noticed: with index 2, "PRESET_FX_7" becomes
        // "PRESET_FX2_7", but "PRESET_FX2_7" would become "PRESET_FX22_7". The -1 of renameIndex
        // must be sorted out before the call.
        for (const char* prefix : {"PRESET_FX", "OUTPUT_EQ"})
            if (name.startsWith(prefix))
                return prefix + digits + name.substring(int(std::strlen(prefix)));
        return {};
    });
}
} // namespace Tarq::FxPresetChunkNames
