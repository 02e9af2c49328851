/*
 * Searches a preset's matrix slots by destination text or source id, and converts between envelope
 * values of 0 to 127 and seconds. The destination queries share one text match and stop at the
 * first hit. Both ways back from seconds invert the cubic law with a cube root and clamp the
 * result.
 */
#include "engine/ModulationQueries.h"

#include "tables/SharedTables.h"
#include "foundation/TextUtilities.h"

#include <cmath>

namespace Tarq::ModulationQueries
{
namespace
{
bool names(const char (&field)[16], const juce::String& name)
{
    // The slot's text must contain the name, not the reverse: "cutoff" also finds a longer
    // destination such as "Main Cutoff".
    return textFromField(field, sizeof(field)).containsIgnoreCase(name);
}

template <typename Slot, size_t N> bool anyNames(const Slot (&slots)[N], const juce::String& name)
{
    for (const auto& slot : slots)
        if (names(slot.destination, name)) return true;
    return false;
}
} // namespace

bool isMainModDestinationUsed(const OS_PRESET& preset, const juce::String& name)
{
    return anyNames(preset.modMatrix, name);
}

bool isFXGroupModDestinationUsed(const OS_PRESET& preset, int group, const juce::String& name)
{
    return group >= 0 && group < kNumFxGroups && anyNames(preset.fxGroups[group].modSlots, name);
}

bool isModDestinationUsed(const OS_PRESET& preset, const juce::String& name)
{
    if (isMainModDestinationUsed(preset, name)) return true;
    for (int g = 0; g < kNumFxGroups; ++g)
        if (isFXGroupModDestinationUsed(preset, g, name)) return true;
    for (const auto& layer : preset.layers)
        if (anyNames(layer.modMatrix, name)) return true;
    return false;
}

bool isMainModSourceUsed(const OS_PRESET& preset, int source)
{
    for (const auto& slot : preset.modMatrix)
        if (slot.src == source) return true;
    return false;
}

int getModSourceId(const juce::String& name)
{
    auto full = name;
    // The menus write macros and followers with their names after a colon ("m2:Cutoff", "f3:Drums").
    const auto head = name.upToFirstOccurrenceOf(":", false, false);
    const auto number = head.substring(1).getIntValue();
    // getIntValue alone would read "2x" as 2, so the whole tail must be digits: "f3:Drums" becomes
    // "follow03", while "m5" stays as typed.
    const bool digits = head.length() > 1 && head.substring(1).containsOnly("0123456789");
    if (digits && head.startsWithIgnoreCase("m") && number >= 1 && number <= 4)
        full = "macro" + juce::String(number);
    else if (digits && head.startsWithIgnoreCase("f") && number >= 1 && number <= 16)
        full = juce::String::formatted("follow%02d", number);
    // Unlike the prefix test above, this comparison is case sensitive, and rows with a negative id
    // never match.
    for (const auto& row : sharedTables().modSourceRows)
        if (row.id >= 0 && row.text == full) return row.id;
    return 0;
}

juce::String envelopeTimeToText(double value)
{
    // Value 32 gives a cube of about 0.016 and shows as 239 ms; 64 gives about 1.9 s.
    const double c = std::pow(value / 127.0, 3.0);
    const double t = 15.0 * c;
    if (t < 1.0) return juce::String(int(c * 15000.0)) + " ms";
    return juce::String::formatted("%.1f s", t);
}

double envelopeTimeFromText(const juce::String& text)
{
    // The dial shows "250 ms" below a second: typed back, that must not read as 250 seconds.
    const bool millis = text.trim().endsWithIgnoreCase("ms");
    const double seconds = text.getDoubleValue() / (millis ? 1000.0 : 1.0);
    const double v = 127.0 * std::cbrt(seconds / 15.0);
    // Rounding to a whole step absorbs the truncated display: "239 ms" gives about 31.96 and
    // returns to 32.
    return std::round(juce::jlimit(0.0, 127.0, v));
}

Tarq::u8 envelopeTimeToValue(float seconds)
{
    const float v = 127.0f * std::cbrt(seconds * 0.06666667f);
    // The clamp has to come before the cast, because a result above 255 would wrap in the byte.
    return Tarq::u8(std::lround(juce::jlimit(0.0f, 127.0f, v)));
}
} // namespace Tarq::ModulationQueries
