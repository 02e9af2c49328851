#include "content/samples/AudioFileMetadata.h"

#include "dsp/primitives/AudioFormatRegistration.h"
#include "foundation/Logging.h"

#include <memory>

namespace Tarq
{
namespace
{
int metadataInt(const juce::AudioFormatReader& reader, const juce::String& key)
{
    return reader.metadataValues.getValue(key, "0").getIntValue();
}

// Shared start of both readers; false when the channel count is refused.
bool readCommon(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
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

void dropLoopBeyondEnd(SourceZone& zone)
{
    if (zone.loopStart >= zone.framesRead)
    {
        zone.loopStart = 0;
        zone.flags &= u8(~SourceZone::kLoop);
    }
}
} // namespace

int readWavInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
    if (!readCommon(reader, zone, errors)) return -1;
    if (!reader.metadataValues.containsKey("MidiUnityNote")) return 0;
    zone.rootKey = u32(metadataInt(reader, "MidiUnityNote"));
    if (metadataInt(reader, "NumSampleLoops") == 0) return 0;

    zone.flags |= SourceZone::kLoop;
    zone.loopStart = u32(metadataInt(reader, "Loop0Start"));
    // The sampler chunk's end is the last frame inside the loop; the file is cut right after it.
    const i32 end = metadataInt(reader, "Loop0End") + 1;
    if (end < i32(zone.framesRead)) zone.framesRead = zone.length = u32(end);
    dropLoopBeyondEnd(zone);
    return 0;
}

int readAiffInfo(juce::AudioFormatReader& reader, SourceZone& zone, int& errors)
{
    if (!readCommon(reader, zone, errors)) return -1;
    const int cues = metadataInt(reader, "NumCuePoints");
    if (cues < 2)
    {
        zone.flags &= u8(~SourceZone::kLoop);
        return 0;
    }
    zone.flags |= SourceZone::kLoop;
    const int id0 = metadataInt(reader, "Cue0Identifier"), id1 = metadataInt(reader, "Cue1Identifier");
    for (int i = 0; i < cues; ++i)
    {
        const juce::String prefix = "Cue" + juce::String(i);
        const int id = metadataInt(reader, prefix + "Identifier");
        const auto offset = u32(metadataInt(reader, prefix + "Offset"));
        if (id == id0) zone.loopStart = offset;
        if (id == id1 && offset < zone.framesRead) zone.length = offset;
    }
    dropLoopBeyondEnd(zone);
    return 0;
}

SourceZone readAudioFileInfo(const juce::File& file)
{
    SourceZone zone;
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr) return zone;
    int errors = 0;
    if (reader->getFormatName() == "AIFF file")
        readAiffInfo(*reader, zone, errors);
    else if (reader->getFormatName() == "WAV file")
        readWavInfo(*reader, zone, errors);
    return zone;
}
} // namespace Tarq
