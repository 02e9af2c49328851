/*
 * Fills a SourceZone from an opened WAV or AIFF reader. The reader's format name picks the path;
 * both paths take channels, rate and length through one shared step, then add the loop from the
 * metadata and drop it again if it starts past the audio. Frame counts must be set before the loop
 * is read, because the loop's end is compared with them. The marker search also serves callers
 * that want the loop without a zone.
 */
#include "content/samples/AudioFileMetadata.h"

#include "content/samples/AudioFileGuard.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/Logging.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Tarq
{
namespace
{
// Shared start of both readers; false when the channel count is refused.
bool readCommon(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
    // Tested before the first write to the zone, so a refused file leaves it as it was.
    if (reader.numChannels != 1 && reader.numChannels != 2)
    {
        Logging::logMessage("too many channels (only mono or stereo allowed)", LogLevel::error);
        ++errors;
        return false;
    }
    if (reader.numChannels == 2) zone.flags |= SourceZone::kStereo;
    zone.sampleRate = u32(reader.sampleRate);
    zone.framesRead = zone.length = u32(u64(reader.lengthInSamples));
    return true;
}

// Runs after the end was applied, since a WAV's end shortens framesRead: a loop from 5000 with a
// last frame of 3999 leaves 4000 frames, so the loop goes but the cut stays. A negative start,
// turned into a huge unsigned value, is caught here as well.
void dropLoopBeyondEnd(SourceZone& zone)
{
    if (zone.loopStart >= zone.framesRead)
    {
        zone.loopStart = 0;
        zone.flags &= u8(~SourceZone::kLoop);
    }
}
} // namespace

i64 metadataInt(const juce::AudioFormatReader& reader, const juce::String& key)
{
    return reader.metadataValues.getValue(key, "0").getLargeIntValue();
}

int readWavInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
    if (!readCommon(reader, zone, errors)) return -1;
    if (!reader.metadataValues.containsKey("MidiUnityNote")) return 0;
    zone.rootKey = u32(metadataInt(reader, "MidiUnityNote"));
    if (metadataInt(reader, "NumSampleLoops") == 0) return 0;

    zone.flags |= SourceZone::kLoop;
    zone.loopStart = u32(metadataInt(reader, "Loop0Start"));
    // The sampler chunk's end is the last frame inside the loop; the file is cut right after it. An end past the
    // audio (0xFFFFFFFF, for one) cuts nothing.
    const i64 end = metadataInt(reader, "Loop0End") + 1;
    if (end >= 0 && end < i64(zone.framesRead)) zone.framesRead = zone.length = u32(end);
    dropLoopBeyondEnd(zone);
    return 0;
}

bool readAiffMarkerLoop(const juce::AudioFormatReader& reader, i64& start, i64& end)
{
    const i64 cues = metadataInt(reader, "NumCuePoints");
    if (cues < 2) return false;
    // One pass: the metadata is a list searched key by key, and a file may carry many markers.
    std::vector<i64> ids(std::size_t(std::min<i64>(cues, kMaxAudioFileMarkers)), 0), offsets(ids.size(), 0);
    const auto& keys = reader.metadataValues.getAllKeys();
    const auto& values = reader.metadataValues.getAllValues();
    for (int k = 0; k < keys.size(); ++k)
    {
        const auto& key = keys[k];
        // The keys wanted look like "Cue12Offset": the digits give the slot and the rest the
        // field. A letter right after "Cue" marks another kind of entry.
        if (!key.startsWith("Cue") || !juce::CharacterFunctions::isDigit(key[3])) continue;
        const auto field = key.substring(3).trimCharactersAtStart("0123456789");
        const int index = key.substring(3, key.length() - field.length()).getIntValue();
        // The index is text from the file and may lie beyond the capped tables.
        if (index < 0 || std::size_t(index) >= ids.size()) continue;
        if (field == "Identifier") ids[std::size_t(index)] = values[k].getLargeIntValue();
        else if (field == "Offset") offsets[std::size_t(index)] = values[k].getLargeIntValue();
    }
    // Later markers overwrite earlier ones with the same id: ids 1, 2, 1 at offsets 100, 900, 300
    // give start 300 and end 900. The first two slots match themselves, so both outputs are set
    // whenever this loop runs.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == ids[0]) start = offsets[i];
        if (ids[i] == ids[1]) end = offsets[i];
    }
    return true;
}

int readAiffInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
    if (!readCommon(reader, zone, errors)) return -1;
    i64 start = zone.loopStart, end = zone.length;
    if (!readAiffMarkerLoop(reader, start, end))
    {
        zone.flags &= u8(~SourceZone::kLoop);
        return 0;
    }
    zone.flags |= SourceZone::kLoop;
    zone.loopStart = u32(start);
    // Only length is cut here; framesRead keeps the file's count, so the loop start is compared
    // with the whole audio.
    if (end >= 0 && end < i64(zone.framesRead)) zone.length = u32(end);
    dropLoopBeyondEnd(zone);
    return 0;
}

SourceZone readAudioFileInfo(juce::AudioFormatReader& reader)
{
    SourceZone zone;
    // The count and the readers' return values end here: a refused channel count shows only as a
    // zone left in its initial state.
    int errors = 0;
    if (reader.getFormatName() == "AIFF file")
        readAiffInfo(reader, zone, errors);
    else if (reader.getFormatName() == "WAV file")
        readWavInfo(reader, zone, errors);
    return zone;
}

SourceZone readAudioFileInfo(const juce::File& file)
{
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    const auto reader = openAudioFile(formats, file);
    return reader != nullptr ? readAudioFileInfo(*reader) : SourceZone();
}
} // namespace Tarq
