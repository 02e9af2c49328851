// The uncompiled sources of content folders, for content developers: folders of audio files and ".wav"
// wavetables, loaded as the compiler would store them.
#include "dsp/primitives/AudioFormatRegistration.h"
#include "engine/OS.h"

#include "content/samples/AudioFileGuard.h"
#include "content/samples/AudioFileImport.h"
#include "content/samples/OvsContainerReader.h"
#include "engine/samples/SampleLoadSupport.h"
#include "content/samples/SampleSlotAudio.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <new>

using namespace Tarq;
using SampleLoad::logError;

namespace
{
// Counted per folder, and so per variation.
constexpr int kMaxSourceZones = 128;
// 13,631,488 frames, about 284 seconds at 48 kHz. The limit also keeps the frame counts within an
// int for the reader and the zones.
constexpr i64 kMaxSourceFrames = 0xD00000;

// One audio file as 16-bit samples: integer sources keep their upper 16 bits, floats are clamped.
struct Source
{
    std::vector<i16> samples; // left, then right
    int channels = 1;
    i64 length = 0;
    u32 rate = 0;
    // Middle C, kept when the file gives no root key between 0 and 127.
    int root = 60;
    bool loops = false;
    i64 loopStart = 0;
    // The whole keyboard until collectSources splits it between the roots.
    u8 lowKey = 0, highKey = 127;
};

// Fills out from one mono or stereo file. It returns false for a file that cannot be opened, is
// empty or too long, has another channel count or fails while reading; a missing root or loop is
// no failure and leaves the defaults.
bool readSource(juce::AudioFormatManager& formats, const juce::File& file, Source& out)
{
    auto reader = openAudioFile(formats, file);
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || reader->lengthInSamples < 1 ||
        reader->lengthInSamples > kMaxSourceFrames || reader->sampleRate < 1.0)
        return false;
    out.channels = int(reader->numChannels);
    out.length = reader->lengthInSamples;
    out.rate = u32(reader->sampleRate);
    // The reader delivers 32-bit values per channel; a mono file leaves the right buffer empty and
    // its destination null.
    std::vector<int> left(size_t(out.length)), right(out.channels == 2 ? size_t(out.length) : 0);
    int* destinations[2] = {left.data(), out.channels == 2 ? right.data() : nullptr};
    if (!reader->read(destinations, out.channels, 0, int(out.length), false)) return false;
    out.samples.resize(size_t(out.length) * size_t(out.channels));
    auto convert = [&](const std::vector<int>& from, i16* to)
    {
        for (size_t i = 0; i < from.size(); ++i)
        {
            if (reader->usesFloatingPointData)
            {
                // For a floating-point source the reader puts float bit patterns into the int
                // buffer, so the bits are copied rather than the number converted.
                float f;
                std::memcpy(&f, &from[i], sizeof(f));
                // Clamped before the cast, because a float outside the i16 range has no defined
                // result. 1.0 gives 32767, and 1.5 gives 32767 as well.
                to[i] = i16(std::clamp(f * 32767.0f, -32768.0f, 32767.0f));
            }
            else
                to[i] = i16(from[i] >> 16);
        }
    };
    convert(left, out.samples.data());
    // The right channel follows the complete left one instead of being interleaved; the zone copy
    // later relies on this layout.
    if (out.channels == 2) convert(right, out.samples.data() + out.length);
    const int root = AudioFileImport::rootKeyFromFile(file, reader.get());
    if (root >= 0 && root <= 127) out.root = root;
    const auto loop = AudioFileImport::readLoopFromMetadata(*reader);
    // Only the loop's start is taken over. A start at or beyond the end of the file counts as no
    // loop.
    if (loop != AudioFileImport::kNoLoop && loop.first >= 0 && loop.first < out.length)
    {
        out.loops = true;
        out.loopStart = loop.first;
    }
    return true;
}

// The audio files of a folder and its subfolders, at most 128, sorted by root with the keyboard split
// between neighbouring roots.
std::vector<Source> collectSources(juce::AudioFormatManager& formats, const juce::File& folder)
{
    juce::Array<juce::File> files;
    // The search is recursive and keeps the files whose extension a registered format knows.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        if (formats.findFormatForFileExtension(entry.getFile().getFileExtension()) != nullptr)
            files.add(entry.getFile());
    std::vector<Source> sources;
    for (const auto& file : files)
    {
        // Unreadable files do not count towards the limit. It applies before the sorting, so in a
        // larger folder the search order decides which files get in, not their roots.
        if (int(sources.size()) == kMaxSourceZones) break;
        Source source;
        if (readSource(formats, file, source))
            sources.push_back(std::move(source));
        else
            Logging::logMessage("Unable to open " + file.getFullPathName() + " for conversion", LogLevel::error);
    }
    // The split below needs ascending roots; the stable sort keeps files with the same root in the
    // order they were found.
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.root < b.root; });
    for (size_t z = 0; z < sources.size(); ++z)
    {
        // Each zone starts one key above the previous one, so the ranges have no gaps. The first
        // reaches down to key 0 and the last up to 127.
        sources[z].lowKey = z == 0 ? 0 : u8(sources[z - 1].highKey + 1);
        // The upper limit lies halfway to the next root, rounded down: roots 60 and 64 give 60 +
        // (64 - 60 - 1) / 2 = 61, so the next zone starts at 62.
        sources[z].highKey =
            z + 1 == sources.size()
                ? 127
                : u8(std::clamp(sources[z].root + (sources[z + 1].root - sources[z].root - 1) / 2, 0, 127));
    }
    return sources;
}
} // namespace

// Builds the slot's zones from the folder that loadSample_readFile put into the slot's read
// record, one variation per source folder. All files are decoded before the slot is touched, so a
// stop request or a folder without readable audio returns false and leaves the slot's old zones in
// place.
bool OS::loadSample_decodeWavFolder(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop)
{
    auto& read = sampleReads[juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex))];
    if (!read.rawSource || !contentDeveloper) return false;
    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
    juce::Array<juce::File> folders;
    if (name.contains("/+"))
    {
        // With "/+" in the name each direct subfolder becomes a variation of its own, hidden ones
        // excepted. Without it the folder itself is the only variation.
        for (const auto& entry : juce::RangedDirectoryIterator(read.file, false, "*", juce::File::findDirectories))
            if (!entry.getFile().getFileName().startsWithChar('.')) folders.add(entry.getFile());
    }
    else
        folders.add(read.file);

    std::vector<std::vector<Source>> variations;
    bool any = false;
    for (const auto& folder : folders)
    {
        // Asked once per folder, so a stop request waits until the current folder has been
        // decoded.
        if (shouldStop && shouldStop())
        {
            logError("Loading stopped: ", name);
            return false;
        }
        variations.push_back(collectSources(formats, folder));
        // One readable file anywhere is enough; an empty folder still takes up a variation, with
        // zero zones.
        any = any || !variations.back().empty();
    }
    if (!any) return false;

    SampleLoad::setSlotName(slot, name);
    read.memoryUsed = 0;
    try
    {
        auto audio = std::make_shared<SampleSlotAudio>();
        slot.setVariationCount(int(variations.size()));
        for (size_t v = 0; v < variations.size(); ++v)
        {
            const auto& sources = variations[v];
            // Each channel needs four samples more than its length, two in front and two behind. A
            // stereo file of 1000 frames takes 2 * 1004 = 2008.
            size_t total = 0;
            for (const auto& s : sources)
                total += size_t(s.channels) * size_t(s.length + 4);
            // Allocated at its full size at once, because the zones keep raw pointers into it.
            auto& block = audio->blocks.emplace_back(total);
            slot.zoneCounts[v] = i32(sources.size());
            size_t at = 0;
            for (size_t z = 0; z < sources.size(); ++z)
            {
                const auto& s = sources[z];
                // Every variation owns a fixed stretch of the flat zone array: zone 3 of variation
                // 1 is at kZonesPerVariation + 3.
                auto& zone = slot.zones[v * ORVEL_OSCILLATOR::kZonesPerVariation + z];
                zone.index = i32(z);
                zone.sampleRate = s.rate;
                zone.length = i32(s.length);
                zone.loopStart = i32(s.loopStart);
                // A loop always runs to the end of the file, whatever end its metadata names.
                zone.loopEnd = zone.length;
                zone.rootKey = i8(s.root);
                zone.lowKey = s.lowKey;
                zone.highKey = s.highKey;
                zone.flags = u8((s.loops ? SampleZone::kLoop : 0) | (s.channels == 2 ? SampleZone::kStereo : 0));
                // The compiler stores the whole velocity range.
                zone.range[0] = 0;
                zone.range[1] = 127;
                for (int c = 0; c < s.channels; ++c)
                {
                    // Skips the two leading guard samples, so that interpolation can read just
                    // outside the audio. In the stereo example the left channel starts at 2 and
                    // the right one at 1006.
                    i16* x = block.data() + at + 2;
                    std::copy_n(s.samples.data() + size_t(c) * size_t(s.length), size_t(s.length), x);
                    OvsContainerReader::fillGuardSamples(x, s.length, s.loops, s.loopStart);
                    zone.data[c] = x;
                    at += size_t(s.length + 4);
                }
            }
            read.memoryUsed += i64(block.size() * sizeof(i16));
        }
        // The zones point into these blocks, so the slot must own them for as long as it keeps the
        // zones.
        slot.audio = std::move(audio);
        slot.rebuildKeyMap(slot);
    }
    catch (const std::bad_alloc&)
    {
        return SampleLoad::failOutOfMemory(slot, name);
    }
    read.file = juce::File();
    read.bytes.reset();
    return true;
}

// Reads a wavetable from one audio file whose loop marks its last frame: everything from the loop
// start to the end of the file is one frame long. The samples are passed on as floats to
// installWavetable, which also decides the result.
bool OS::loadSample_decodeWavWavetable(ORVEL_OSCILLATOR& slot, const juce::String& name, const StopTest& shouldStop)
{
    auto& read = sampleReads[juce::jlimit(0, kNumOscillators - 1, int(slot.oscillatorIndex))];
    const juce::ScopeGuard release{[&read] { read.bytes.reset(); }};
    // Uncompiled sources are for content developers only.
    if (!read.rawSource || !contentDeveloper) return false;
    read.memoryUsed = 0;
    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
    auto reader = openAudioFile(formats, read.file);
    if (reader == nullptr)
    {
        logError("Can't create reader: Can't load ", name);
        slot.loadStatus = kLoadMissing;
        return false;
    }
    if (shouldStop && shouldStop())
    {
        logError("Loading stopped: ", name);
        return false;
    }
    const auto length = reader->lengthInSamples;
    // At most 67,108,864 frames, which keeps the int casts below exact.
    if (length < 1 || length > (i64(1) << 26))
    {
        logError("Corrupt: Can't load ", name);
        slot.loadStatus = kLoadCorrupt;
        return false;
    }
    juce::AudioBuffer<float> samples(1, int(length));
    samples.clear(); // a reader may leave frames it cannot decode unwritten
    // The two last arguments pick the left channel alone, so the right side of a stereo file is
    // ignored.
    if (!reader->read(&samples, 0, int(length), 0, true, false))
    {
        logError("Corrupt: Can't load ", name);
        slot.loadStatus = kLoadCorrupt;
        return false;
    }
    const auto loop = AudioFileImport::readLoopFromMetadata(*reader);
    // Without a loop the frame length is unknown, so the file cannot be cut into frames.
    if (loop == AudioFileImport::kNoLoop)
    {
        logError("No loop point: Can't load ", name);
        return false;
    }
    // A file of 8192 samples with its loop at 6144 has frames of 2048, and 8192 / 2048 = 4 of
    // them; a remainder is dropped by the division. A loop start at or past the end gives a count
    // of 0 instead of a division by zero.
    const int frameLength = int(length) - loop.first;
    return SampleLoad::installWavetable(slot, read, samples.getReadPointer(0), frameLength,
                                        frameLength > 0 ? int(length) / frameLength : 0);
}
