/*
 * Finds how long one cycle of a source file is by trying the declared length, then a stored loop,
 * then the length of the file. The chunk walk opens the file by itself and answers 0 for anything
 * that is not a RIFF WAVE file, which sends the caller on to the loop.
 */
#include "content/samples/WavetableFrameLength.h"
#include "content/samples/AudioFileGuard.h"

#include "content/samples/AudioFileMetadata.h"

#include <memory>

namespace Tarq
{
int readWavetableFrameLength(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk()) return 0;
    char riff[4], wave[4];
    if (in.read(riff, 4) != 4) return 0;
    in.readInt();
    if (in.read(wave, 4) != 4 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(wave, "WAVE", 4) != 0) return 0;
    while (!in.isExhausted())
    {
        char id[4];
        if (in.read(id, 4) != 4) return 0;
        const auto size = juce::int64(juce::uint32(in.readInt()));
        // Chunks are padded to an even length, so one of 5 bytes is stepped over as 6.
        const auto next = in.getPosition() + size + (size & 1);
        if (std::memcmp(id, "clm ", 4) == 0)
        {
            char text[16] = {};
            // At most 15 bytes go into the zeroed buffer, so the text stays terminated whatever
            // size the chunk claims.
            in.read(text, int(std::min<juce::int64>(size, sizeof(text) - 1)));
            const juce::String s(text);
            if (!s.startsWith("<!>")) return 0;
            return std::max(0, s.substring(3).getIntValue());
        }
        if (!in.setPosition(next)) return 0;
    }
    return 0;
}

WavetableSourceShape readWavetableSourceShape(juce::AudioFormatManager& formats, const juce::File& file)
{
    WavetableSourceShape shape;
    auto reader = openAudioFile(formats, file);
    if (reader == nullptr) return shape;
    shape.channels = int(reader->numChannels);
    shape.totalLength = std::max<juce::int64>(0, reader->lengthInSamples);
    if (const int declared = readWavetableFrameLength(file); declared > 0)
    {
        shape.cycleLength = declared;
        return shape;
    }
    SourceZone loop;
    int errors = 0;
    if (reader->getFormatName() == "AIFF file")
        readAiffInfo(*reader, loop, errors);
    else if (reader->getFormatName() == "WAV file")
        readWavInfo(*reader, loop, errors);
    // The order is tested before the unsigned subtraction, which would otherwise wrap; a length of
    // 8192 with the loop starting at 6144 gives a cycle of 2048.
    if ((loop.flags & SourceZone::kLoop) != 0 && loop.length > loop.loopStart)
        shape.cycleLength = int(std::min<u32>(loop.length - loop.loopStart, 0x7fff));
    else
        shape.cycleLength = int(std::min<juce::int64>(shape.totalLength, 1024));
    return shape;
}
} // namespace Tarq
