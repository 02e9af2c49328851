/*
 * Finds the names of a preset's 16 layers in a CSV table. load() turns each row into 16 small
 * indices into the list of choices, filed under a hash of the preset key; getLayerNames() loads
 * the table on first use and turns the indices back into text. Both hold the same lock.
 */
#include "foundation/LayerNames.h"

#include "foundation/Paths.h"

namespace
{
constexpr const char* kLayerNameMenu = "|-|claps|crash|drums|fx|hihats|kick|noise|percussion|ride|snaps|snare|^|arp|"
                                       "bass|bells|brass|chords|flute|guitar|lead|organ|pads|piano|pluck|strings|"
                                       "sub-bass|synth|vocal";

// Splits at commas outside double quotes; the quotes stay in the fields.
juce::StringArray splitFields(const juce::String& line)
{
    juce::StringArray fields;
    juce::String current;
    bool quoted = false;
    for (auto p = line.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Commas between quotes don't split: a,"b,c",d gives three fields.
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted)
        {
            fields.add(current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString(c);
        }
    }
    fields.add(current);
    return fields;
}
} // namespace

LayerNames::LayerNames() : choices(makeChoices()) {}

juce::StringArray LayerNames::makeChoices()
{
    auto list = juce::StringArray::fromTokens(kLayerNameMenu, "|", "");
    list.removeEmptyStrings();
    // Whole entries are compared, so "sub-bass" keeps its hyphen.
    list.removeString("-");
    list.removeString("^");
    return list;
}

juce::File LayerNames::file()
{
    return Tarq::Paths::machineDataFolder().getChildFile("Tarq").getChildFile("orvel").getChildFile("layer-names.csv");
}

std::uint64_t LayerNames::keyHash(const juce::String& key)
{
    // FNV-1a over the key's bytes.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char* p = key.toRawUTF8(); *p != 0; ++p)
    {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
        h ^= std::uint8_t(*p);
        h *= 0x100000001b3ull;
    }
    return h;
}

void LayerNames::load()
{
    const juce::ScopedLock guard(lock);
    // Cleared before the file check, so a missing file leaves no old names behind.
    names.clear();
    const auto csv = file();
    if (!csv.existsAsFile())
        return;
    choices = makeChoices();
    juce::StringArray lines;
    csv.readLines(lines);
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;
        const auto fields = splitFields(line);
        // The key and 16 names; further fields are ignored.
        if (fields.size() < 17)
            continue;
        auto key = fields[0];
        if (key.length() >= 2 && key.startsWithChar('"') && key.endsWithChar('"'))
            key = key.substring(1, key.length() - 1);
        std::array<std::int8_t, 16> indices{};
        // An unknown name gives -1. The match is case-sensitive, and the list must stay below 128
        // entries to fit the int8.
        for (int i = 0; i < 16; ++i)
            indices[size_t(i)] = std::int8_t(choices.indexOf(fields[i + 1], false));
        // A later row with the same key replaces the earlier one.
        names[keyHash(key)] = indices;
    }
}

std::optional<std::array<juce::String, 16>> LayerNames::getLayerNames(const juce::String& presetKey)
{
    const juce::ScopedLock guard(lock);
    // load() takes the lock again, which works because juce::CriticalSection is re-entrant. While
    // the table is empty each lookup tries again, so a file that arrives later is still found.
    if (names.empty())
        load();
    const auto it = names.find(keyHash(presetKey));
    if (it == names.end())
        return std::nullopt;
    std::array<juce::String, 16> result;
    for (int i = 0; i < 16; ++i)
    {
        const int index = it->second[size_t(i)];
        // Numbered from 1: an unknown name at index 2 becomes "layer3".
        result[size_t(i)] = index >= 0 && index < choices.size() ? choices[index] : "layer" + juce::String(i + 1);
    }
    return result;
}
