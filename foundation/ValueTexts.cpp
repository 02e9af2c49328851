/*
 * Translates keys and control values into display texts, and some of those texts back into values.
 * The name tables and the list of sync rates are built on first use and only read afterwards.
 * Formatting and parsing a sync rate share that one list, which keeps the two directions in
 * agreement.
 */
#include "foundation/ValueTexts.h"

#include "foundation/LayerNames.h"

#include <xxhash.h>

#include <cmath>
#include <unordered_map>

namespace Tarq
{
namespace
{
// The "^" items divide the menu into groups and are not rates; syncRates drops them, leaving 18.
constexpr const char* kSyncMenu = "1/32 | 1/16 | 1/8 | 1/4 | 1/2 | 1/1 | ^ | 1/32 T | 1/16 T | 1/8 T | 1/4 T | 1/2 T | "
                                  "1/1 T | ^ | 1/32 D | 1/16 D | 1/8 D | 1/4 D | 1/2 D | 1/1 D";

using NameTable = std::unordered_map<juce::String, juce::String>;

NameTable makeTable(const char* prefix, const char* displayPrefix)
{
    NameTable table;
    for (int i = 1; i <= 16; ++i)
        table[juce::String(prefix) + juce::String(i)] = juce::String(displayPrefix) + juce::String(i);
    // Matched by index with LayerNames::makeChoices, so both lists must keep the same order. The
    // loop below stops at the shorter one.
    static const char* const display[] = {"Claps", "Crash",  "Drums", "FX",     "Hi-Hats", "Kick",    "Noise",
                                          "Percussion", "Ride", "Snaps", "Snare", "Arp",     "Bass",    "Bells",
                                          "Brass", "Chords", "Flute", "Guitar", "Lead",    "Organ",   "Pads",
                                          "Piano", "Pluck",  "Strings", "Sub-bass", "Synth", "Vocal"};
    const auto choices = LayerNames::makeChoices();
    for (int i = 0; i < choices.size() && i < int(std::size(display)); ++i)
        table[choices[i]] = display[i];
    return table;
}

juce::String lookUp(const NameTable& table, const juce::String& key)
{
    // The search uses the lower-cased key, so "LAYER3" finds "layer3" and table keys must be lower
    // case. A miss returns the key in its own case.
    const auto it = table.find(key.toLowerCase());
    return it != table.end() ? it->second : key;
}

const juce::StringArray& syncRates()
{
    static const juce::StringArray list = [] {
        auto l = juce::StringArray::fromTokens(kSyncMenu, "|", "");
        l.trim();
        // Runs backwards, so a removal does not shift items still to be visited.
        for (int i = l.size(); --i >= 0;)
            if (l[i].equalsIgnoreCase("^"))
                l.remove(i);
        return l;
    }();
    return list;
}
} // namespace

juce::String getLayerDisplayName(const juce::String& key)
{
    static const NameTable table = makeTable("layer", "Layer");
    return lookUp(table, key);
}

juce::String getFXGroupDisplayName(const juce::String& key)
{
    static const NameTable table = makeTable("fxgrp", "FXGrp");
    return lookUp(table, key);
}

juce::String getLayerGroupName(const juce::String& key)
{
    if (key == "main")
        return "arp";
    if (key.startsWith("layer"))
        return "layer";
    return key;
}

std::uint64_t getStringHash(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    // The hash depends on the exact bytes, letter case included. Another seed would change every
    // id.
    return XXH64(bytes, std::strlen(bytes), 0);
}

juce::String formatSignedInteger(double value)
{
    // The sign is tested after truncation, so -0.7 becomes 0 and gives "C".
    const auto v = std::int64_t(std::trunc(value));
    if (v < 0)
        return "-" + juce::String(-v);
    if (v > 0)
        return "+" + juce::String(v);
    return "C";
}

double parseIntegerText(const juce::String& text)
{
    return double(text.getIntValue());
}

juce::String formatSyncOrTime(bool synced, double value)
{
    if (synced)
    {
        const auto& rates = syncRates();
        // Taking 0.01 off the count keeps the top value inside the list: with 18 rates, 127 gives
        // 17.99 and so index 17, and 64 gives 9.07 and so index 9, "1/4 T".
        const int index = juce::jlimit(0, rates.size() - 1, int(value / 127.0 * (double(rates.size()) - 0.01)));
        return rates[index];
    }
    // The offset makes 0 read as 1 ms; 127 gives 5.0 s.
    const float t = float(value) * 0.039362203f + 0.001f;
    if (t < 1.0f)
        return juce::String::formatted("%d ms", int(t * 1000.0f));
    return juce::String::formatted("%.1f s", double(t));
}

double parseSyncOrTime(const juce::String& text, bool synced)
{
    // Inverts the time formula for a number in seconds: 5.0 gives 127.
    if (!synced)
        return text.getDoubleValue() * 25.405079 - 0.025405081;
    // Several values share a rate and the lowest is returned: "1/16" gives 8, the first value with
    // index 1. The text must match exactly, otherwise the result is 0.
    for (int v = 0; v <= 127; ++v)
        if (formatSyncOrTime(true, double(v)) == text)
            return double(v);
    return 0.0;
}
} // namespace Tarq
