/*
 * Derives root keys and loops from audio files and does the arithmetic for placing them on the
 * keyboard. A key is looked for in the reader's metadata first and in the file name second, so a
 * file that cannot be opened may still get one. Loop points are handled as 64-bit values and
 * narrowed to 32 bits only after a range check. No state is kept between calls.
 */
#include "content/samples/AudioFileImport.h"

#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileMetadata.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Tarq::AudioFileImport
{
namespace
{
struct NotePrefix
{
    const char* text;
    // Key number of the note in octave 0, where middle C is C4: "c" is 12, so "c4" gives 12 + 12 *
    // 4 = 60.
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
        // A matching prefix proves little, so the key is turned back into its sharp and flat names
        // and one must equal the whole token. "ab2" gives 20 + 24 = 44, named "Ab2", and is taken;
        // "bass" gives 23, named "B0", and is passed over. Keys above 127 have no name and fail
        // here too.
        if (juce::MidiMessage::getMidiNoteName(key, true, true, 4).toLowerCase() == t ||
            juce::MidiMessage::getMidiNoteName(key, false, true, 4).toLowerCase() == t)
            return key;
    }
    return -1;
}

int rootKeyFromFile(const juce::File& file, juce::AudioFormatManager& formats)
{
    const auto reader = openAudioFile(formats, file);
    return rootKeyFromFile(file, reader.get());
}

int rootKeyFromFile(const juce::File& file, const juce::AudioFormatReader* reader)
{
    // A unity note outside the keyboard is no key: the name may still give one.
    if (reader != nullptr)
    {
        const auto unity = reader->metadataValues.getValue("MidiUnityNote", {});
        if (unity.isNotEmpty() && unity.getIntValue() >= 0 && unity.getIntValue() <= 127) return unity.getIntValue();
    }
    return rootKeyFromFileName(file.getFileNameWithoutExtension());
}

LoopPair readLoopFromMetadata(const juce::AudioFormatReader& reader)
{
    if (reader.getFormatName() == "WAV file")
    {
        if (metadataInt(reader, "NumSampleLoops") <= 0) return kNoLoop;
        // The sampler chunk's end is the last frame inside the loop: one past it must still be a position.
        const i64 start = metadataInt(reader, "Loop0Start"), end = metadataInt(reader, "Loop0End") + 1;
        // The sum was made in 64 bits, so an end of 0xFFFFFFFF becomes 4294967296 and fails this
        // test instead of wrapping to 0.
        return start <= INT32_MAX && end <= INT32_MAX ? LoopPair{i32(start), i32(end)} : kNoLoop;
    }
    if (reader.getFormatName() != "AIFF file") return kNoLoop;
    i64 start = -1, end = -1;
    // Marker offsets are used as they stand; one is not added to the end as it is for a WAV.
    if (!readAiffMarkerLoop(reader, start, end)) return kNoLoop;
    if (start < -1 || end < -1 || start > INT32_MAX || end > INT32_MAX) return kNoLoop;
    return {i32(start), i32(end)};
}

LoopPair readLoopFromMetadata(const juce::File& file)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    auto reader = openAudioFileAs(wav, file);
    if (reader == nullptr) reader = openAudioFileAs(aiff, file);
    return reader != nullptr ? readLoopFromMetadata(*reader) : kNoLoop;
}

int nextFreeRootKey(const KeySet& used, int firstRoot, int rootStep)
{
    const int step = rootStep + 1;
    // A stored step below one would never advance: only the first key is offered.
    if (step < 1) return firstRoot >= 0 && firstRoot < 128 && !used.test(std::size_t(firstRoot)) ? firstRoot : -1;
    // The set is only read, so the caller must mark the returned key before asking for another. A
    // negative start is stepped over: -5 with a rootStep of 3 tries 3, then 7.
    for (int key = firstRoot; key < 128; key += step)
        if (key >= 0 && !used.test(std::size_t(key))) return key;
    return -1;
}

u32 loopCrossfadeLength(u32 start, u32 loopStart, u32 end, u32 sampleRate, i32 crossfadePercent)
{
    // Needs start <= loopStart <= end, since the differences are unsigned. With 1000, 3000 and
    // 23000 at 44100 Hz and 20 percent, the share is 4000 of 20000 frames, but only 2000 lie
    // between zone start and loop, so 2000 is returned.
    const u32 loopLength = end - loopStart;
    const auto share = u32(std::max(0.0f, float(loopLength) * 0.01f * float(crossfadePercent)));
    return std::min({loopLength, loopStart, loopStart - start, 2 * sampleRate, share});
}
} // namespace Tarq::AudioFileImport
