#include "tools/ZoneWavWriter.h"

#include "tools/ToolSupport.h"

#include <cstdarg>
#include <new>
#include <vector>

namespace Tarq::Tools
{
namespace
{
void put32(juce::OutputStream& out, u32 value)
{
    out.writeInt(i32(value));
}

void put16(juce::OutputStream& out, u16 value)
{
    out.writeShort(i16(value));
}

bool writeWav(const juce::File& file, const SampleZone& zone, const i16* samples, u32 frames, u32 channels,
              bool looped)
{
    juce::FileOutputStream out(file, 16384);
    if (!out.openedOk())
        return false;

    const u32 dataBytes = frames * channels * 2;
    const u32 rate = zone.sampleRate;
    out.write("RIFF", 4);
    put32(out, (looped ? 104u : 80u) + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, u16(channels));
    put32(out, rate);
    put32(out, rate * channels * 2);
    put16(out, u16(channels * 2));
    put16(out, 16);
    out.write("smpl", 4);
    put32(out, looped ? 60u : 36u);
    put32(out, 0);
    put32(out, 0);
    // A zone of rate 0 (an all-zero header) gets period 0 instead of a division by zero.
    put32(out, rate > 0 ? 1000000000u / rate : 0u);
    put32(out, u32(i32(zone.rootKey)));
    for (int i = 0; i < 3; ++i)
        put32(out, 0);
    put32(out, looped ? 1u : 0u);
    put32(out, 0);
    if (looped)
    {
        put32(out, 0);
        put32(out, 0);
        put32(out, u32(zone.loopStart));
        put32(out, frames - 1);
        put32(out, 0);
        put32(out, 0);
    }
    out.write("data", 4);
    put32(out, dataBytes);
    if (dataBytes > 0)
        out.write(samples, dataBytes);
    out.flush();
    return !out.getStatus().failed();
}
} // namespace

bool writeZoneWavFormatted(const char* format, const SampleZone* zonePointer, ...)
{
    char path[1024];
    va_list args;
    va_start(args, zonePointer);
    const bool fits = formatPathV(path, format, args);
    va_end(args);
    if (!fits)
    {
        debugTrace("Path too long for \"%s\"\n", format);
        return false;
    }

    if (zonePointer == nullptr)
        return false;
    const SampleZone& zone = *zonePointer;
    const bool stereo = (zone.flags & SampleZone::kStereo) != 0;
    const bool looped = (zone.flags & SampleZone::kLoop) != 0;
    const u32 frames = zone.length > 0 ? u32(zone.length) : 0;
    const u32 channels = stereo ? 2 : 1;
    std::vector<i16> interleaved;
    const i16* samples = zone.data[0];
    if (stereo)
    {
        if (frames > 0 && (zone.data[0] == nullptr || zone.data[1] == nullptr))
            return false;
        try
        {
            interleaved.resize(std::size_t(frames) * 2);
        }
        catch (const std::bad_alloc&)
        {
            debugTrace("No memory to interleave \"%s\"\n", path);
            return false;
        }
        for (u32 i = 0; i < frames; ++i)
        {
            interleaved[2 * i] = zone.data[0][i];
            interleaved[2 * i + 1] = zone.data[1][i];
        }
        samples = interleaved.data();
    }
    else if (samples == nullptr)
        return false;

    const juce::File file(juce::String::fromUTF8(path));
    if (file.isDirectory())
        file.deleteFile(); // an empty folder standing at the path
    // Written aside and moved into place whole: a failed or interrupted write leaves no half-written WAV.
    const juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    if (!writeWav(temporary.getFile(), zone, samples, frames, channels, looped))
    {
        debugTrace("Can't write \"%s\"\n", path);
        return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace Tarq::Tools
