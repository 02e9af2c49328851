#include "content/samples/AudioFileGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tarq
{
namespace
{
using u64 = std::uint64_t;

// Reads at absolute positions of a stream of known length; a read past the end gives 0 and marks the walk failed.
struct ChunkReader
{
    juce::InputStream& in;
    const u64 size;
    bool bigEndian = false;

    std::uint32_t u32(u64 at)
    {
        std::uint8_t b[4] = {};
        if (!bytes(at, b, 4)) return 0;
        return bigEndian ? (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3])
                         : (std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0]);
    }
    std::uint16_t u16(u64 at)
    {
        std::uint8_t b[2] = {};
        if (!bytes(at, b, 2)) return 0;
        return bigEndian ? std::uint16_t(b[0] << 8 | b[1]) : std::uint16_t(b[1] << 8 | b[0]);
    }
    std::uint8_t u8(u64 at)
    {
        std::uint8_t b = 0;
        bytes(at, &b, 1);
        return b;
    }
    u64 u64At(u64 at) { return u64(u32(at)) | u64(u32(at + 4)) << 32; }
    bool bytes(u64 at, std::uint8_t* out, int n)
    {
        return at + u64(n) <= size && in.setPosition(juce::int64(at)) && in.read(out, n) == n;
    }
    bool is(u64 at, const char* id)
    {
        std::uint8_t b[4] = {};
        return bytes(at, b, 4) && std::memcmp(b, id, 4) == 0;
    }
};

const juce::String kPastEnd = "a chunk runs past the end of the file";
const juce::String kTooMany = "it has more markers, loops or cue points than it can hold";
const juce::String kBadFormat = "its sample format (channels or bits per sample) is not one audio files use";

// The readers copy whole frames through a buffer of a few kilobytes: a frame wider than that is never read and
// the copy loop would not advance.
bool badFrame(u64 channels, u64 bits) noexcept
{
    return channels == 0 || channels > 64 || bits == 0 || bits > 64;
}

bool tooMany(u64 count, u64 room, u64 each) noexcept
{
    return count > u64(kMaxAudioFileMarkers) || count * each > room;
}

// Sub-chunks of a LIST chunk: each inside it, and no more of them than a file's markers need.
juce::String checkList(ChunkReader& r, u64 start, u64 end)
{
    const bool adtl = r.is(start, "adtl");
    u64 count = 0;
    for (u64 at = start + 4; at + 8 <= end; ++count)
    {
        const u64 length = r.u32(at + 4);
        if (at + 8 + length > end) return kPastEnd;
        // The reader takes a label's text length as the chunk's less its fixed fields.
        if (adtl && ((r.is(at, "labl") || r.is(at, "note")) ? length < 4 : r.is(at, "ltxt") && length < 20))
            return "a cue label is shorter than its fields";
        if (count >= u64(4 * kMaxAudioFileMarkers)) return kTooMany;
        at += 8 + length + (length & 1);
    }
    return {};
}

// Chunks are walked as far as the RIFF or FORM size says, as the readers do: tags appended after it are no
// chunks. Each chunk must still lie inside the file.
juce::String checkWav(ChunkReader& r, bool rf64)
{
    u64 dataLength64 = 0, end = std::min<u64>(r.size, 8 + u64(r.u32(4)));
    u64 at = 12;
    if (rf64)
    {
        const u64 length = r.u32(16);
        if (!r.is(12, "ds64") || length < 28 || 20 + length > r.size) return "its 64-bit sizes are missing";
        dataLength64 = r.u64At(28);
        if (r.u64At(20) > r.size || dataLength64 > r.size) return kPastEnd;
        end = std::min<u64>(r.size, 8 + r.u64At(20));
        at = 20 + length + (length & 1);
    }
    for (; at + 8 <= end;)
    {
        u64 length = r.u32(at + 4);
        const u64 body = at + 8;
        if (rf64 && length == 0xffffffff && r.is(at, "data")) length = dataLength64;
        if (body + length > r.size) return kPastEnd;
        if (r.is(at, "fmt ") && length >= 16 && badFrame(r.u16(body + 2), r.u16(body + 14))) return kBadFormat;
        if (r.is(at, "smpl") && length >= 36 && tooMany(r.u32(body + 28), length - 36, 24)) return kTooMany;
        if (r.is(at, "cue ") && length >= 4 && tooMany(r.u32(body), length - 4, 24)) return kTooMany;
        if (r.is(at, "LIST") && length >= 4)
            if (auto fault = checkList(r, body, body + length); fault.isNotEmpty()) return fault;
        at = body + length + (length & 1);
    }
    return {};
}

juce::String checkAiff(ChunkReader& r)
{
    const u64 formEnd = std::min<u64>(r.size, 8 + u64(r.u32(4)));
    for (u64 at = 12; at + 8 <= formEnd;)
    {
        const u64 length = r.u32(at + 4);
        const u64 body = at + 8, end = body + length;
        if (end > r.size) return kPastEnd;
        if (r.is(at, "COMM") && length >= 8 && badFrame(r.u16(body), r.u16(body + 6))) return kBadFormat;
        const bool marks = r.is(at, "MARK"), comments = r.is(at, "COMT");
        if ((marks || comments) && length >= 2)
        {
            const u64 count = r.u16(body);
            if (tooMany(count, length - 2, 8)) return kTooMany;
            // Each marker: id, position and a padded Pascal name; each comment: time, marker, length and text.
            u64 p = body + 2;
            for (u64 i = 0; i < count; ++i)
            {
                if (marks)
                {
                    const u64 name = r.u8(p + 6);
                    p += 7 + name + ((name & 1) == 0 ? 1 : 0);
                }
                else
                {
                    const u64 text = r.u16(p + 6);
                    p += 8 + text + (text & 1);
                }
                if (p > end) return kTooMany;
            }
        }
        at = end + (end & 1);
    }
    return {};
}
} // namespace

juce::String findAudioFileFault(juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    if (total < 12) return {};
    ChunkReader r{stream, u64(total)};
    juce::String fault;
    if ((r.is(0, "RIFF") || r.is(0, "RF64")) && r.is(8, "WAVE"))
        fault = checkWav(r, r.is(0, "RF64"));
    else if (r.is(0, "FORM") && (r.is(8, "AIFF") || r.is(8, "AIFC")))
    {
        r.bigEndian = true;
        fault = checkAiff(r);
    }
    stream.setPosition(start);
    return fault;
}

std::unique_ptr<juce::AudioFormatReader> openAudioFile(juce::AudioFormatManager& formats, const juce::File& file,
                                                       juce::String* refusal)
{
    auto stream = file.createInputStream();
    if (stream == nullptr) return nullptr;
    if (const auto fault = findAudioFileFault(*stream); fault.isNotEmpty())
    {
        if (refusal != nullptr) *refusal = file.getFileName() + " is damaged: " + fault;
        return nullptr;
    }
    // As the manager would, by extension, but with the one stream.
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat(i);
        if (!format->canHandleFile(file)) continue;
        stream->setPosition(0);
        if (auto* reader = format->createReaderFor(stream.get(), false))
        {
            stream.release();
            return std::unique_ptr<juce::AudioFormatReader>(reader);
        }
    }
    return nullptr;
}

std::unique_ptr<juce::AudioFormatReader> openAudioFileAs(juce::AudioFormat& format, const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr || findAudioFileFault(*stream).isNotEmpty()) return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(stream.get(), false));
    if (reader != nullptr) stream.release();
    return reader;
}
} // namespace Tarq
