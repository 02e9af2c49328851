#include "content/samples/AudioFileImport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <memory>

namespace Tarq::AudioFileImport
{
namespace
{
struct NotePrefix
{
    const char* text;
    int base;
};

// Two-letter names first so that "c#" is not read as "c".
constexpr NotePrefix kPrefixes[] = {{"c#", 13}, {"d#", 15}, {"f#", 18}, {"g#", 20}, {"a#", 22}, {"db", 13},
                                    {"eb", 15}, {"gb", 18}, {"ab", 20}, {"bb", 22}, {"c", 12},  {"d", 14},
                                    {"e", 16},  {"f", 17},  {"g", 19},  {"a", 21},  {"b", 23}};

int trailingInteger(const juce::String& t)
{
    int end = t.length(), start = end;
    while (start > 0 && juce::CharacterFunctions::isDigit(t[start - 1]))
        --start;
    if (start == end) return 0;
    // Long digit runs cannot name an octave; keep the arithmetic in range.
    const int value = t.substring(std::max(start, end - 4)).getIntValue();
    return start > 0 && t[start - 1] == '-' ? -value : value;
}

std::unique_ptr<juce::AudioFormatReader> openAs(juce::AudioFormat& format, const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (!stream->openedOk()) return nullptr;
    // Keeps the stream when the format refuses it; the reader owns it otherwise.
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream.get(), false));
    if (reader != nullptr) stream.release();
    return reader;
}

int metadataInt(const juce::AudioFormatReader& reader, const juce::String& key)
{
    return reader.metadataValues.getValue(key, "0").getIntValue();
}
} // namespace

int rootKeyFromFileName(const juce::String& name)
{
    juce::StringArray tokens;
    tokens.addTokens(name, " _-[](){}", "");
    for (const auto& token : tokens)
    {
        const auto t = token.toLowerCase();
        const NotePrefix* prefix = nullptr;
        for (const auto& p : kPrefixes)
            if (t.startsWith(p.text))
            {
                prefix = &p;
                break;
            }
        if (prefix == nullptr) continue;
        const int key = prefix->base + 12 * trailingInteger(t);
        if (juce::MidiMessage::getMidiNoteName(key, true, true, 4).toLowerCase() == t ||
            juce::MidiMessage::getMidiNoteName(key, false, true, 4).toLowerCase() == t)
            return key;
    }
    return -1;
}

int rootKeyFromFile(const juce::File& file, juce::AudioFormatManager& formats)
{
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader != nullptr)
    {
        const auto unity = reader->metadataValues.getValue("MidiUnityNote", {});
        if (unity.isNotEmpty()) return unity.getIntValue();
    }
    return rootKeyFromFileName(file.getFileNameWithoutExtension());
}

LoopPair readLoopFromMetadata(const juce::File& file)
{
    juce::WavAudioFormat wav;
    if (auto reader = openAs(wav, file); reader != nullptr && metadataInt(*reader, "NumSampleLoops") > 0)
        return {metadataInt(*reader, "Loop0Start"), metadataInt(*reader, "Loop0End") + 1};

    juce::AiffAudioFormat aiff;
    auto reader = openAs(aiff, file);
    if (reader == nullptr) return kNoLoop;
    const int cues = metadataInt(*reader, "NumCuePoints");
    if (cues < 2) return kNoLoop;
    const int id0 = metadataInt(*reader, "Cue0Identifier"), id1 = metadataInt(*reader, "Cue1Identifier");
    LoopPair loop = kNoLoop;
    for (int i = 0; i < cues; ++i)
    {
        const juce::String prefix = "Cue" + juce::String(i);
        const int id = metadataInt(*reader, prefix + "Identifier");
        const int offset = metadataInt(*reader, prefix + "Offset");
        if (id == id0) loop.first = offset;
        if (id == id1) loop.second = offset;
    }
    if (loop.first < -1 || loop.second < -1) return kNoLoop;
    return loop;
}

int nextFreeRootKey(const KeySet& used, int firstRoot, int rootStep)
{
    const int step = rootStep + 1;
    // A stored step below one would never advance: only the first key is offered.
    if (step < 1) return firstRoot >= 0 && firstRoot < 128 && !used.test(std::size_t(firstRoot)) ? firstRoot : -1;
    for (int key = firstRoot; key < 128; key += step)
        if (key >= 0 && !used.test(std::size_t(key))) return key;
    return -1;
}

u32 loopCrossfadeLength(u32 start, u32 loopStart, u32 end, u32 sampleRate, i32 crossfadePercent)
{
    const u32 loopLength = end - loopStart;
    const auto share = u32(std::max(0.0f, float(loopLength) * 0.01f * float(crossfadePercent)));
    return std::min({loopLength, loopStart, loopStart - start, 2 * sampleRate, share});
}
} // namespace Tarq::AudioFileImport
