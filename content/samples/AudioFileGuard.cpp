#include "content/samples/AudioFileGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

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

// What the walk found: why the readers must not see the file, and where its sound data lies.
struct Walk
{
    juce::String fault;
    bool hasSound = false;
    // The sound data's first byte and how many of its bytes the file holds (fewer than its chunk claims when the
    // file was cut inside it).
    u64 soundStart = 0, soundBytes = 0;
};

const juce::String kPastEnd = "a chunk runs past the end of the file";
const juce::String kCutHeader = "the file ends inside its header, before its sound data";
const juce::String kTooMany = "it has more markers, loops or cue points than it can hold";
const juce::String kBadFormat = "its sample format (channels, bits per sample or length) is not one audio files use";

// The readers take a chunk's fields from the bytes that follow its start whatever length it states: from a
// shorter chunk they would read the next chunk's bytes as its fields.
juce::String shortChunk(const char* id)
{
    return "its \"" + juce::String(id).trimEnd() + "\" chunk is shorter than its fields";
}

// Chunks that name more markers in all than this are refused: the readers make entries for each of them.
constexpr u64 kMaxMarkersInAll = u64(kMaxAudioFileMarkers);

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

// Sub-chunks of a LIST chunk: each inside it, and no more of them, over all LIST chunks, than a file's markers
// need. A sub-chunk header cut by the end of its list would be read from the chunk after it.
juce::String checkList(ChunkReader& r, u64 start, u64 end, u64& entries)
{
    const bool adtl = r.is(start, "adtl");
    for (u64 at = start + 4; at < end; ++entries)
    {
        if (at + 8 > end) return "a cue label is shorter than its fields";
        const u64 length = r.u32(at + 4);
        if (at + 8 + length > end) return kPastEnd;
        // The reader takes a label's text length as the chunk's less its fixed fields.
        if (adtl && ((r.is(at, "labl") || r.is(at, "note")) ? length < 4 : r.is(at, "ltxt") && length < 20))
            return "a cue label is shorter than its fields";
        if (entries >= 4 * kMaxMarkersInAll) return kTooMany;
        at += 8 + length + (length & 1);
    }
    return {};
}

// Chunks are walked as far as the RIFF or FORM size says, as the readers do: tags appended after it are no
// chunks. Each chunk must lie inside the file, except the sound data of a file cut inside it: the readers are
// then given only the whole frames it holds.
Walk checkWav(ChunkReader& r, bool rf64)
{
    Walk walk;
    u64 dataLength64 = 0, end = 8 + u64(r.u32(4));
    u64 at = 12;
    if (rf64)
    {
        const u64 length = r.u32(16);
        if (!r.is(12, "ds64") || length < 28 || 20 + length > r.size)
        {
            walk.fault = "its 64-bit sizes are missing";
            return walk;
        }
        end = 8 + std::min<u64>(r.u64At(20), r.size);
        dataLength64 = r.u64At(28);
        at = 20 + length + (length & 1);
    }
    u64 labels = 0;
    auto refuse = [&walk](const juce::String& fault)
    {
        walk.fault = fault;
        return walk;
    };
    for (; at < end && at + 8 <= r.size;)
    {
        u64 length = r.u32(at + 4);
        const u64 body = at + 8;
        const bool data = r.is(at, "data");
        // The reader of the 64-bit form takes the data size from its header whenever that gives one.
        if (rf64 && data && dataLength64 > 0) length = dataLength64;
        if (data)
        {
            walk.hasSound = true;
            walk.soundStart = body;
            walk.soundBytes = std::min(length, r.size - body);
        }
        if (body + length > r.size)
        {
            if (data) break;
            return refuse(walk.hasSound ? kPastEnd : kCutHeader);
        }
        if (r.is(at, "fmt "))
        {
            if (length < 16) return refuse(shortChunk("fmt "));
            if (badFrame(r.u16(body + 2), r.u16(body + 14))) return refuse(kBadFormat);
        }
        if (r.is(at, "smpl"))
        {
            if (length < 36) return refuse(shortChunk("smpl"));
            if (tooMany(r.u32(body + 28), length - 36, 24)) return refuse(kTooMany);
        }
        if (r.is(at, "cue "))
        {
            if (length < 4) return refuse(shortChunk("cue "));
            if (tooMany(r.u32(body), length - 4, 24)) return refuse(kTooMany);
        }
        if (r.is(at, "LIST"))
        {
            if (length < 4) return refuse(shortChunk("LIST"));
            if (auto fault = checkList(r, body, body + length, labels); fault.isNotEmpty()) return refuse(fault);
        }
        at = body + length + (length & 1);
    }
    if (!walk.hasSound && end > r.size) return refuse(kCutHeader);
    return walk;
}

bool upper(std::uint8_t c) noexcept
{
    return c >= 'A' && c <= 'Z';
}

bool lower(std::uint8_t c) noexcept
{
    return c >= 'a' && c <= 'z';
}

// The reader looks for category tags (a capital and two small letters) in the text of a "cate" chunk, testing
// the letters one after another without looking where the text ends: text whose last one or two bytes start a
// tag would be read past. Texts written by audio tools end in zeros.
bool cateReadsPast(ChunkReader& r, u64 text, u64 length)
{
    if (length == 0) return false;
    const std::uint8_t last = r.u8(text + length - 1);
    return upper(last) || (length >= 2 && upper(r.u8(text + length - 2)) && lower(last));
}

Walk checkAiff(ChunkReader& r)
{
    Walk walk;
    auto refuse = [&walk](const juce::String& fault)
    {
        walk.fault = fault;
        return walk;
    };
    const u64 formEnd = 8 + u64(r.u32(4));
    u64 markers = 0, comments = 0;
    for (u64 at = 12; at < formEnd && at + 8 <= r.size;)
    {
        const u64 length = r.u32(at + 4);
        const u64 body = at + 8, end = body + length;
        if (r.is(at, "SSND"))
        {
            // Offset and block size, then the frames from the offset on.
            if (length < 8) return refuse(shortChunk("SSND"));
            if (body + 8 > r.size) return refuse(kCutHeader);
            const u64 offset = r.u32(body);
            if (offset > length - 8) return refuse("its sound data starts outside its chunk");
            walk.hasSound = true;
            walk.soundStart = body + 8 + offset;
            const u64 held = std::min(end, r.size);
            walk.soundBytes = held > walk.soundStart ? held - walk.soundStart : 0;
            if (end > r.size) break;
        }
        if (end > r.size) return refuse(walk.hasSound ? kPastEnd : kCutHeader);
        if (r.is(at, "COMM"))
        {
            // Channels, frames, bits and the rate, then the compression type when the chunk is longer.
            if (length < 18 || (length > 18 && length < 22)) return refuse(shortChunk("COMM"));
            if (badFrame(r.u16(body), r.u16(body + 6)) || r.u32(body + 2) > 0x7fffffffu) return refuse(kBadFormat);
        }
        if (r.is(at, "FVER") && length < 4) return refuse(shortChunk("FVER"));
        if (r.is(at, "basc") && length < 84) return refuse(shortChunk("basc"));
        if (r.is(at, "cate") && (length < 4 || cateReadsPast(r, body + 4, length - 4)))
            return refuse(shortChunk("cate"));
        const bool marks = r.is(at, "MARK"), notes = r.is(at, "COMT");
        if (marks || notes)
        {
            if (length < 2) return refuse(shortChunk(marks ? "MARK" : "COMT"));
            const u64 count = r.u16(body);
            auto& inAll = marks ? markers : comments;
            inAll += count;
            if (tooMany(count, length - 2, 8) || inAll > kMaxMarkersInAll) return refuse(kTooMany);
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
                if (p > end) return refuse(kTooMany);
            }
        }
        at = end + (end & 1);
    }
    if (!walk.hasSound && formEnd > r.size) return refuse(kCutHeader);
    return walk;
}

enum class Container
{
    other,
    wav,
    aiff
};

Container walkFile(juce::InputStream& stream, Walk& walk)
{
    const auto start = stream.getPosition();
    const auto total = stream.getTotalLength();
    if (total < 12) return Container::other;
    ChunkReader r{stream, u64(total)};
    auto container = Container::other;
    if ((r.is(0, "RIFF") || r.is(0, "RF64")) && r.is(8, "WAVE"))
    {
        container = Container::wav;
        walk = checkWav(r, r.is(0, "RF64"));
    }
    else if (r.is(0, "FORM") && (r.is(8, "AIFF") || r.is(8, "AIFC")))
    {
        container = Container::aiff;
        r.bigEndian = true;
        walk = checkAiff(r);
    }
    stream.setPosition(start);
    return container;
}

// The reader counts frames from the size its sound chunk claims, or (for AIFF) from the frame count in its
// header: neither may exceed the whole frames the file holds. A frame cut by the end of the file is dropped.
void keepWholeFrames(juce::AudioFormatReader& reader, Container container, const Walk& walk)
{
    const char* name = container == Container::wav ? "WAV file" : container == Container::aiff ? "AIFF file" : nullptr;
    if (name == nullptr || !walk.hasSound || reader.getFormatName() != name) return;
    const u64 frameBytes = u64(reader.numChannels) * reader.bitsPerSample / 8;
    if (frameBytes == 0) return;
    reader.lengthInSamples = std::min(reader.lengthInSamples, juce::int64(walk.soundBytes / frameBytes));
}

std::unique_ptr<juce::AudioFormatReader> checkedReader(std::unique_ptr<juce::InputStream> stream,
                                                       const juce::File& file, juce::String* refusal,
                                                       const std::function<juce::AudioFormatReader*(juce::InputStream*)>& open)
{
    if (stream == nullptr) return nullptr;
    Walk walk;
    const auto container = walkFile(*stream, walk);
    if (walk.fault.isNotEmpty())
    {
        if (refusal != nullptr) *refusal = file.getFileName() + " is damaged: " + walk.fault;
        return nullptr;
    }
    std::unique_ptr<juce::AudioFormatReader> reader(open(stream.get()));
    if (reader == nullptr) return nullptr;
    stream.release();
    keepWholeFrames(*reader, container, walk);
    return reader;
}
} // namespace

juce::String findAudioFileFault(juce::InputStream& stream)
{
    Walk walk;
    walkFile(stream, walk);
    return walk.fault;
}

std::unique_ptr<juce::AudioFormatReader> openAudioFile(juce::AudioFormatManager& formats, const juce::File& file,
                                                       juce::String* refusal)
{
    // As the manager would, by extension, but with the one stream.
    return checkedReader(file.createInputStream(), file, refusal,
                         [&formats, &file](juce::InputStream* stream) -> juce::AudioFormatReader*
                         {
                             for (int i = 0; i < formats.getNumKnownFormats(); ++i)
                             {
                                 auto* format = formats.getKnownFormat(i);
                                 if (!format->canHandleFile(file)) continue;
                                 stream->setPosition(0);
                                 if (auto* reader = format->createReaderFor(stream, false)) return reader;
                             }
                             return nullptr;
                         });
}

std::unique_ptr<juce::AudioFormatReader> openAudioFileAs(juce::AudioFormat& format, const juce::File& file)
{
    return checkedReader(file.createInputStream(), file, nullptr,
                         [&format](juce::InputStream* stream) { return format.createReaderFor(stream, false); });
}
} // namespace Tarq
