#include "content/samples/AudioFileGuard.h"

#include "dsp/generators/SampleZone.h"
#include "foundation/platform/FlacAudioFormat.h"
#include "foundation/platform/ProcessMemory.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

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
    // A chunk header could start here: an id of four printable bytes and a length the file has room for.
    bool chunkAt(u64 at)
    {
        std::uint8_t b[4] = {};
        if (!bytes(at, b, 4) || at + 8 > size) return false;
        for (const auto c : b)
            if (c < 0x20 || c >= 0x7f) return false;
        return u32(at + 4) <= size - (at + 8);
    }
    // Four bytes as a chunk id is shown: letters, digits, blanks and punctuation, each other byte as "?".
    juce::String id(u64 at)
    {
        std::uint8_t b[4] = {};
        bytes(at, b, 4);
        juce::String text;
        for (const auto c : b)
            text << juce::String::charToString(juce::juce_wchar(c >= 0x20 && c < 0x7f ? c : '?'));
        return text;
    }
};

// Why the readers must not see a file: its bytes contradict themselves (it is damaged), or it is a whole file of a
// kind they do not decode.
struct Fault
{
    Fault() = default;
    Fault(const juce::String& why, bool ofAnUnreadKind = false) : reason(why), unread(ofAnUnreadKind) {}
    Fault(const char* why) : reason(why) {}
    juce::String reason;
    bool unread = false;
    bool found() const { return reason.isNotEmpty(); }
};

Fault unreadKind(const juce::String& why)
{
    return {why, true};
}

// What the walk found: why the readers must not see the file, and where its sound data lies.
struct Walk
{
    Fault fault;
    bool hasSound = false;
    // The sound data's first byte and how many of its bytes the file holds (fewer than its chunk claims when the
    // file was cut inside it), and how many its chunk claims (0 when it claims no length).
    u64 soundStart = 0, soundBytes = 0, soundClaimed = 0;
    // The frames a header states apart from the sound chunk's size: an AIFF's common chunk, a FLAC's stream
    // information (0 when it states none).
    u64 statedFrames = 0;
    // Where the ids of chunks the readers must not parse begin: they are shown these as "JUNK", which they skip.
    std::vector<u64> hiddenIds;
};

const juce::String kPastEnd = "a chunk runs past the end of the file";
const juce::String kCutHeader = "the file ends inside its header, before its sound data";
const juce::String kTooMany = "it has more markers, loops or cue points than it can hold";
const juce::String kBadFormat = "its sample format (channels, bits per sample or length) is not one audio files use";
const juce::String kNoSound = "it has no sound data";
const juce::String kTooLong = "it states more frames than its bytes can hold";
constexpr u64 kMostChannels = 64;

// The readers decode whole bytes of 8 to 32 bits and floats of 32; other samples they would leave unwritten.
Fault undecodable(u64 bits, bool floating)
{
    const bool decodable = floating ? bits == 32 : bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (decodable) return {};
    return unreadKind("its samples are " + juce::String(bits) + "-bit " + (floating ? "floating point" : "integers") +
                      ", and this program reads integers of 8, 16, 24 or 32 bits and floating point of 32");
}

// Samples of a coding the readers do not decode (compressed ones), named as the file names it.
Fault uncoded(const juce::String& coding)
{
    return unreadKind("its samples are coded as " + coding + ", and this program reads only uncompressed samples");
}

// A WAV format tag, with the name of its coding when it is a known one.
juce::String wavCoding(u64 tag)
{
    static constexpr std::pair<u64, const char*> kNames[] = {{0x0002, "Microsoft ADPCM"},
                                                             {0x0006, "A-law"},
                                                             {0x0007, "\xc2\xb5-law"},
                                                             {0x0011, "IMA ADPCM"},
                                                             {0x0031, "GSM 6.10"},
                                                             {0x0050, "MPEG audio"},
                                                             {0x0055, "MP3"},
                                                             {0x00ff, "AAC"},
                                                             {0x0161, "Windows Media Audio"},
                                                             {0xf1ac, "FLAC"}};
    const auto format = "format " + juce::String::toHexString(int(tag)).paddedLeft('0', 4);
    for (const auto& [known, name] : kNames)
        if (known == tag) return juce::String::fromUTF8(name) + " (" + format + ")";
    return format;
}

// A sample rate as a refusal names it.
juce::String describeRate(double rate)
{
    if (std::isnan(rate)) return "not a number";
    if (std::isinf(rate)) return rate > 0 ? "infinite" : "minus infinity";
    return (rate == std::floor(rate) && std::abs(rate) < 1.0e15 ? juce::String(juce::int64(rate))
                                                                : juce::String(rate, 2)) +
           " Hz";
}

// A rate outside those recordings have: damaged when no sound has it (below 1 Hz, or not a number), of a kind
// this program does not read otherwise. The readers would open any positive one, and a sample would hold it
// resampled by however many octaves it takes.
Fault rateFault(double rate)
{
    const auto why = "its sample rate is " + describeRate(rate);
    if (!(rate >= 1.0) || !std::isfinite(rate)) return Fault(why);
    if (rate >= kLowestSourceRate && rate <= kHighestSourceRate) return {};
    return unreadKind(why + ", and this program reads rates from " + describeRate(kLowestSourceRate) + " to " +
                      describeRate(kHighestSourceRate));
}

// The readers take a chunk's fields from the bytes that follow its start whatever length it states: from a
// shorter chunk they would read the next chunk's bytes as its fields.
juce::String shortChunk(const char* id)
{
    return "its \"" + juce::String(id).trimEnd() + "\" chunk is shorter than its fields";
}

// Chunks that name more markers in all than this are refused: the readers make entries for each of them.
constexpr u64 kMaxMarkersInAll = u64(kMaxAudioFileMarkers);

// The readers copy whole frames through a buffer of a few kilobytes: a frame wider than that is never read and
// the copy loop would not advance. No sound has frames of no channels or bits, nor samples wider than 64 bits;
// more channels than 64 are a kind of file this program does not read.
Fault frameFault(u64 channels, u64 bits)
{
    if (channels == 0 || bits == 0 || bits > 64) return kBadFormat;
    if (channels > kMostChannels)
        return unreadKind("it has " + juce::String(channels) + " channels, and this program reads at most " +
                          juce::String(kMostChannels));
    return {};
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

// A chunk of odd length is followed by a pad byte. A writer that leaves it out puts every later chunk a byte
// early: where the walk looks for the next header there is none, one byte before it there is.
bool padLeftOut(ChunkReader& r, u64 at, bool afterOddChunk)
{
    return afterOddChunk && !r.chunkAt(at) && r.chunkAt(at - 1);
}

Fault noPad(ChunkReader& r, u64 oddChunk)
{
    return "its \"" + r.id(oddChunk).trimEnd() + "\" chunk has an odd length and no pad byte after it";
}

// Chunks are walked as far as the RIFF or FORM size says, as the readers do: tags appended after it are no
// chunks. Each chunk must lie inside the file, except the sound data of a file cut inside it: the readers are
// then given only the whole frames it holds. Sizes are compared with what is left of the file, never added to a
// position first, so a size near 2^64 cannot wrap the walk back.
Walk checkWav(ChunkReader& r, bool rf64)
{
    Walk walk;
    u64 dataLength64 = 0, end = 8 + u64(r.u32(4));
    u64 at = 12;
    auto refuse = [&walk](const Fault& fault)
    {
        walk.fault = fault;
        return walk;
    };
    if (rf64)
    {
        const u64 length = r.u32(16);
        if (!r.is(12, "ds64") || length < 28 || 20 + length > r.size) return refuse("its 64-bit sizes are missing");
        // The readers take these as signed sizes: no file comes near 2^62 bytes.
        constexpr u64 kLargestSize = u64(1) << 62;
        if (r.u64At(20) >= kLargestSize || r.u64At(28) >= kLargestSize)
            return refuse("its 64-bit sizes are larger than any file");
        end = 8 + std::min<u64>(r.u64At(20), r.size);
        dataLength64 = r.u64At(28);
        at = 20 + length + (length & 1);
    }
    u64 labels = 0, oddChunk = 0;
    for (; at < end && at + 8 <= r.size;)
    {
        if (padLeftOut(r, at, oddChunk != 0)) return refuse(noPad(r, oddChunk));
        u64 length = r.u32(at + 4);
        const u64 body = at + 8;
        const bool data = r.is(at, "data");
        // The reader of the 64-bit form takes the data size from its header whenever that gives one.
        if (rf64 && data && dataLength64 > 0) length = dataLength64;
        const u64 left = r.size - body;
        if (data)
        {
            walk.hasSound = true;
            walk.soundStart = body;
            walk.soundBytes = std::min(length, left);
            // Writers that cannot go back to the header (to a pipe, while recording) leave this size at its most.
            walk.soundClaimed = length == 0xffffffffu ? 0 : length;
        }
        if (length > left)
        {
            if (data) break;
            return refuse(walk.hasSound ? kPastEnd : kCutHeader);
        }
        if (r.is(at, "fmt "))
        {
            if (length < 16) return refuse(shortChunk("fmt "));
            const u64 tag = r.u16(body), bits = r.u16(body + 14);
            if (auto fault = frameFault(r.u16(body + 2), bits); fault.found()) return refuse(fault);
            // Plain and float samples are decoded, directly or through the extensible form (whose sub-format
            // begins with the plain format's tag); the readers would open the others as files of no frames.
            if (tag == 0xfffe && length < 40) return refuse(shortChunk("fmt "));
            const u64 coding = tag == 0xfffe ? r.u32(body + 24) : tag;
            if (coding != 1 && coding != 3) return refuse(uncoded(wavCoding(coding)));
            if (auto fault = undecodable(bits, coding == 3); fault.found()) return refuse(fault);
            if (auto fault = rateFault(double(r.u32(body + 4))); fault.found()) return refuse(fault);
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
        // The WAV reader parses both with a recursive parser that also expands the entities a document declares:
        // nesting or entities deep enough overflow the stack of the thread that opens the file. Nothing of ours
        // reads what they hold.
        if (r.is(at, "iXML") || r.is(at, "axml")) walk.hiddenIds.push_back(at);
        oddChunk = (length & 1) != 0 ? at : 0;
        at = body + length + (length & 1);
    }
    if (!walk.hasSound) return refuse(end > r.size ? kCutHeader : kNoSound);
    return walk;
}

// An AIFF rate, an 80-bit float (sign, 15-bit exponent, 64 bits with the leading one).
Fault aiffRateFault(ChunkReader& r, u64 at)
{
    std::uint8_t b[10] = {};
    if (!r.bytes(at, b, 10)) return {};
    const int exponent = (b[0] & 0x7f) << 8 | b[1];
    u64 mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = mantissa << 8 | b[i];
    const bool negative = (b[0] & 0x80) != 0;
    const double rate = exponent == 0x7fff ? ((mantissa << 1) == 0 ? HUGE_VAL : std::nan(""))
                                           : std::ldexp(double(mantissa), exponent - 16383 - 63);
    return rateFault(negative ? -rate : rate);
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
    auto refuse = [&walk](const Fault& fault)
    {
        walk.fault = fault;
        return walk;
    };
    const u64 formEnd = 8 + u64(r.u32(4));
    u64 markers = 0, comments = 0, oddChunk = 0;
    for (u64 at = 12; at < formEnd && at + 8 <= r.size;)
    {
        if (padLeftOut(r, at, oddChunk != 0)) return refuse(noPad(r, oddChunk));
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
            walk.soundClaimed = end - walk.soundStart;
            if (end > r.size) break;
        }
        if (end > r.size) return refuse(walk.hasSound ? kPastEnd : kCutHeader);
        if (r.is(at, "COMM"))
        {
            // Channels, frames, bits and the rate, then the compression type when the chunk is longer.
            if (length < 18 || (length > 18 && length < 22)) return refuse(shortChunk("COMM"));
            const u64 bits = r.u16(body + 6);
            if (auto fault = frameFault(r.u16(body), bits); fault.found()) return refuse(fault);
            if (r.u32(body + 2) > 0x7fffffffu) return refuse(kBadFormat);
            walk.statedFrames = r.u32(body + 2);
            if (auto fault = aiffRateFault(r, body + 8); fault.found()) return refuse(fault);
            // Beside plain samples (either byte order) the reader decodes 32-bit floats; it opens no other coding.
            bool floating = false;
            if (length >= 22)
            {
                const u64 coding = body + 18;
                floating = r.is(coding, "fl32") || r.is(coding, "FL32") || r.is(coding, "fl64") || r.is(coding, "FL64");
                if (!floating && !r.is(coding, "NONE") && !r.is(coding, "twos") && !r.is(coding, "sowt"))
                    return refuse(uncoded("\"" + r.id(coding) + "\""));
                const u64 width = r.is(coding, "fl64") || r.is(coding, "FL64") ? 64 : 32;
                if (floating && bits != width)
                    return refuse("it states samples of " + juce::String(bits) + " bits coded as " +
                                  juce::String(width) + "-bit floating point");
            }
            // Narrower frames would be read as frames of no bytes: the reader divides by their size.
            if (auto fault = undecodable(bits, floating); fault.found()) return refuse(fault);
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
        oddChunk = (end & 1) != 0 ? at : 0;
        at = end + (end & 1);
    }
    // Without a sound chunk the reader would take the frame count from the header and read from a position it
    // never set.
    if (!walk.hasSound) return refuse(formEnd > r.size ? kCutHeader : kNoSound);
    return walk;
}

// FLAC, from its marker on: the stream information must come first, every metadata block must lie inside the
// file, the length it states must fit in the frames' bytes, and the first frame, right after the metadata, must
// carry the channels and sample size it states (the reader holds every later frame to them).
Walk checkFlac(ChunkReader& r, u64 marker)
{
    Walk walk;
    auto refuse = [&walk](const Fault& fault)
    {
        walk.fault = fault;
        return walk;
    };
    r.bigEndian = true;
    const u64 info = marker + 8;
    if ((r.u8(marker + 4) & 0x7f) != 0 || (r.u32(marker + 4) & 0xffffff) < 34)
        return refuse("its stream information is missing");
    if (info + 34 > r.size) return refuse(kCutHeader);
    // Rate (20 bits), channels less one (3), bits less one (5) and the length (36), from byte 10 of the block.
    const u64 packed = u64(r.u32(info + 10)) << 32 | r.u32(info + 14);
    const u64 channels = ((packed >> 41) & 7) + 1, bits = ((packed >> 36) & 31) + 1;
    const u64 stated = packed & ((u64(1) << 36) - 1);
    if (auto fault = rateFault(double(packed >> 44)); fault.found()) return refuse(fault);
    u64 at = marker + 4;
    for (bool last = false; !last;)
    {
        if (at + 4 > r.size) return refuse(kCutHeader);
        const u64 length = r.u32(at) & 0xffffff;
        last = (r.u8(at) & 0x80) != 0;
        if (length > r.size - at - 4) return refuse(kCutHeader);
        at += 4 + length;
    }
    if (stated > u64(FlacAudioFormat::mostFramesIn(juce::int64(r.size - at), int(channels)))) return refuse(kTooLong);
    if (at == r.size) return refuse(kNoSound);
    // The frame header: sync, then block size and rate, then the channel layout and the sample size.
    if (at + 4 > r.size) return refuse("the file ends inside its first frame");
    if (r.u8(at) != 0xff || (r.u8(at + 1) & 0xfe) != 0xf8) return refuse("its first frame does not follow its header");
    const u64 layout = r.u8(at + 3) >> 4, sizeCode = (r.u8(at + 3) >> 1) & 7;
    static constexpr u64 kSizes[8] = {0, 8, 12, 0, 16, 20, 24, 32};
    const u64 frameChannels = layout < 8 ? layout + 1 : layout <= 10 ? 2 : 0;
    if (frameChannels != channels || (sizeCode != 0 && kSizes[sizeCode] != bits))
        return refuse("its frames carry other channels or sample sizes than it states");
    walk.statedFrames = stated;
    return walk;
}

// Where the next Ogg page starts at `from` or after it, looked for before `limit`; the size of the file when
// none does. The reader looks for one where its bytes lose step.
u64 nextOggPage(ChunkReader& r, u64 from, u64 limit)
{
    std::vector<std::uint8_t> piece(1 << 16);
    for (u64 at = from; at + 4 <= std::min(limit, r.size); at += piece.size() - 3)
    {
        const int n = int(std::min<u64>(piece.size(), std::min(limit, r.size) - at));
        if (!r.bytes(at, piece.data(), n)) break;
        for (int i = 0; i + 4 <= n; ++i)
            if (std::memcmp(piece.data() + i, "OggS", 4) == 0) return at + u64(i);
    }
    return r.size;
}

// A Vorbis stream's headers as libvorbis reads them, and what each audio packet codes: a packet gives a quarter
// of the block before it and a quarter of its own (the first gives nothing), its block chosen by the mode its
// first bits name. A packet libvorbis takes for no audio gives nothing.
class VorbisBlocks
{
  public:
    VorbisBlocks()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisBlocks()
    {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    VorbisBlocks(const VorbisBlocks&) = delete;
    VorbisBlocks& operator=(const VorbisBlocks&) = delete;

    // The three headers, in order; false once one is not a header libvorbis takes.
    bool takeHeader(std::vector<std::uint8_t>& bytes)
    {
        ogg_packet packet{};
        packet.packet = bytes.data();
        packet.bytes = long(bytes.size());
        packet.b_o_s = headers == 0 ? 1 : 0;
        packet.packetno = headers;
        if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return false;
        ready = ++headers == 3;
        return true;
    }
    bool isReady() const noexcept { return ready; }

    // The frames the audio packet beginning with these bytes gives.
    u64 framesOf(std::uint8_t* first, long bytes)
    {
        ogg_packet packet{};
        packet.packet = first;
        packet.bytes = bytes;
        const long block = vorbis_packet_blocksize(&info, &packet);
        if (block <= 0) return 0;
        const u64 frames = previous > 0 ? u64(previous / 4 + block / 4) : 0;
        previous = block;
        return frames;
    }

  private:
    vorbis_info info{};
    vorbis_comment comment{};
    int headers = 0;
    bool ready = false;
    long previous = 0;
};

// Ogg, page by page from the first (each: "OggS", version, flags, granule position, stream serial, page
// number, checksum, segment count and table, then the segments). The reader opens a Vorbis stream of rate 0 as
// nothing, and takes a stream's length from the granule positions of its first page of audio and its last page:
// no stream may claim more than its packets give. Each packet gives what its block codes, as the decoder counts
// it from the headers and the packet's first bits; where the headers are not read (too large, or not taken),
// half the longest block for each packet of a byte or more.
Walk checkOgg(ChunkReader& r, u64 first)
{
    Walk walk;
    // Setup headers of real streams take a few kilobytes.
    constexpr std::size_t kLargestHeaders = std::size_t(1) << 20;
    struct Stream
    {
        std::uint32_t serial = 0;
        u64 half = 0, packets = 0, packetBytes = 0, start = 0, end = 0, coded = 0;
        bool started = false, headersFailed = false;
        std::vector<std::uint8_t> header;
        // The first bytes of the packet being read, which name its mode.
        std::uint8_t lead[8] = {};
        std::size_t leadHeld = 0;
        std::unique_ptr<VorbisBlocks> blocks = std::make_unique<VorbisBlocks>();
    };
    std::vector<Stream> streams;
    std::uint8_t page[27 + 255] = {};
    const auto le = [&page](int at, int n)
    {
        u64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | page[at + i];
        return v;
    };
    for (u64 at = first; at + 27 <= r.size;)
    {
        if (!r.is(at, "OggS"))
        {
            at = nextOggPage(r, at + 1, r.size);
            continue;
        }
        const int held = int(std::min<u64>(sizeof(page), r.size - at));
        if (!r.bytes(at, page, held) || 27 + page[26] > held) break;
        const int segments = page[26];
        const auto serial = std::uint32_t(le(14, 4));
        const u64 body = at + 27 + u64(segments);
        std::uint8_t id[30] = {};
        // A stream's first page holds its identification header: type 1, "vorbis", version, channels, rate,
        // three bit rates and the two block sizes as powers of two.
        if ((page[5] & 2) != 0 && r.bytes(body, id, 30) && id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0)
        {
            const auto rate = std::uint32_t(id[12]) | std::uint32_t(id[13]) << 8 | std::uint32_t(id[14]) << 16 |
                              std::uint32_t(id[15]) << 24;
            if (auto fault = rateFault(double(rate)); fault.found())
            {
                walk.fault = fault;
                return walk;
            }
            auto& added = streams.emplace_back();
            added.serial = serial;
            added.half = (u64(1) << std::min(13, id[28] >> 4)) / 2;
        }
        Stream* stream = nullptr;
        for (auto s = streams.rbegin(); s != streams.rend() && stream == nullptr; ++s)
            if (s->serial == serial) stream = &*s;
        u64 length = 0, ended = 0, coded = 0;
        for (int k = 0; k < segments; ++k)
        {
            const int lacing = page[27 + k];
            const u64 segment = body + length;
            length += u64(lacing);
            if (stream == nullptr) continue;
            auto& s = *stream;
            const bool header = s.packets + ended < 3;
            if (header && !s.headersFailed && lacing > 0)
            {
                const auto before = s.header.size();
                if (before + std::size_t(lacing) > kLargestHeaders || segment + u64(lacing) > r.size)
                {
                    s.headersFailed = true;
                }
                else
                {
                    s.header.resize(before + std::size_t(lacing));
                    r.bytes(segment, s.header.data() + before, lacing);
                }
            }
            if (!header && s.leadHeld < sizeof(s.lead) && lacing > 0)
            {
                const auto n = std::min<std::size_t>(sizeof(s.lead) - s.leadHeld, std::size_t(lacing));
                if (segment + n <= r.size) r.bytes(segment, s.lead + s.leadHeld, int(n));
                s.leadHeld += n;
            }
            s.packetBytes += u64(lacing);
            if (lacing == 255) continue;
            if (s.packetBytes > 0)
            {
                ++ended;
                if (header && !s.headersFailed) s.headersFailed = !s.blocks->takeHeader(s.header);
                else if (!header && s.blocks->isReady())
                    coded += s.blocks->framesOf(s.lead, long(std::min<u64>(s.packetBytes, sizeof(s.lead))));
            }
            s.header.clear();
            s.leadHeld = 0;
            s.packetBytes = 0;
        }
        at = body + length;
        // No packet ends on a page of position -1; the reader takes a negative one for 0.
        const auto granule = le(6, 8);
        if (stream == nullptr) continue;
        stream->packets += ended;
        stream->coded += coded;
        if (granule == ~u64(0)) continue;
        stream->end = (granule >> 63) != 0 ? 0 : granule;
        // The first page past the three headers: the reader starts the stream where its packets began, as many
        // frames before the position as those ending on the page give.
        if (!stream->started && stream->packets > 3)
        {
            stream->started = true;
            const u64 before = stream->blocks->isReady() ? coded
                                                         : std::min(ended, stream->packets - 3) * stream->half;
            stream->start = stream->end - std::min(stream->end, before);
        }
    }
    for (const auto& s : streams)
        if (s.end - std::min(s.end, s.start) > (s.blocks->isReady() ? s.coded : s.packets * s.half))
            walk.fault = kTooLong;
    return walk;
}

enum class Container
{
    other,
    wav,
    aiff,
    flac,
    ogg
};

// Where a FLAC stream's marker is: at the start or after an ID3 tag (ten bytes and the size the tag gives in
// seven bits a byte, with a footer of ten more when its flags say so); the size of the file otherwise.
u64 flacMarker(ChunkReader& r)
{
    std::uint8_t tag[10] = {};
    if (!r.bytes(0, tag, 10) || std::memcmp(tag, "ID3", 3) != 0) return r.is(0, "fLaC") ? 0 : r.size;
    const u64 at = 10 + (u64(tag[6] & 0x7f) << 21 | u64(tag[7] & 0x7f) << 14 | u64(tag[8] & 0x7f) << 7 | (tag[9] & 0x7f)) +
                   ((tag[5] & 0x10) != 0 ? 10 : 0);
    return r.is(at, "fLaC") ? at : r.size;
}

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
    else if (const u64 marker = flacMarker(r); marker < r.size)
    {
        container = Container::flac;
        walk = checkFlac(r, marker);
    }
    // The Ogg reader looks this far for its first page.
    else if (const u64 page = nextOggPage(r, 0, (1 << 16) + 4); page < r.size)
    {
        container = Container::ogg;
        walk = checkOgg(r, page);
    }
    stream.setPosition(start);
    return container;
}

// The file as the readers see it: the ids of the chunks they must not parse read as "JUNK".
class HiddenChunks : public juce::InputStream
{
  public:
    HiddenChunks(std::unique_ptr<juce::InputStream> source, std::vector<u64> ids)
        : in(std::move(source)), hidden(std::move(ids))
    {
    }

    juce::int64 getTotalLength() override { return in->getTotalLength(); }
    bool isExhausted() override { return in->isExhausted(); }
    juce::int64 getPosition() override { return in->getPosition(); }
    bool setPosition(juce::int64 to) override { return in->setPosition(to); }

    int read(void* destination, int bytes) override
    {
        const auto from = u64(std::max<juce::int64>(0, in->getPosition()));
        const int n = in->read(destination, bytes);
        auto* out = static_cast<char*>(destination);
        for (const u64 id : hidden)
            for (u64 k = 0; k < 4; ++k)
                if (id + k >= from && id + k < from + u64(std::max(0, n))) out[id + k - from] = "JUNK"[k];
        return n;
    }

  private:
    std::unique_ptr<juce::InputStream> in;
    const std::vector<u64> hidden;
};

// Frames a reader may state for a file of this many bytes: WAV and AIFF lengths are cut to their sound data
// below, FLAC's were checked before opening (and are held by its reader), and a Vorbis packet of at least two
// bytes, its lacing included, gives at most 4,096 frames. MP3 lengths come from a scan of every frame.
bool statesMoreThanItHolds(const juce::AudioFormatReader& reader, u64 bytes)
{
    if (reader.getFormatName() != "Ogg-Vorbis file") return false;
    return reader.lengthInSamples < 0 || u64(reader.lengthInSamples) / 2048 > bytes;
}

// The reader counts frames from the size its sound chunk claims, or (for AIFF) from the frame count in its
// header: neither may exceed the whole frames the file holds. A frame cut by the end of the file is dropped.
void keepWholeFrames(juce::AudioFormatReader& reader, Container container, const Walk& walk)
{
    const char* name = container == Container::wav ? "WAV file" : container == Container::aiff ? "AIFF file" : nullptr;
    if (name == nullptr || !walk.hasSound || reader.getFormatName() != name) return;
    const u64 frameBytes = u64(reader.numChannels) * reader.bitsPerSample / 8;
    if (frameBytes == 0) return;
    reader.lengthInSamples =
        std::clamp(reader.lengthInSamples, juce::int64(0), juce::int64(walk.soundBytes / frameBytes));
}

// The frames the opened file's header states it has, as its reader counted them before they were held to what
// the file holds (keepWholeFrames, and our FLAC reader to where its frames end); 0 when it states none, or for a
// kind whose length no header states. Reads only the headers.
juce::int64 statedFrames(const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    if (format != "WAV file" && format != "AIFF file" && format != "FLAC file") return 0;
    auto stream = file.createInputStream();
    if (stream == nullptr) return 0;
    Walk walk;
    const auto container = walkFile(*stream, walk);
    if (walk.fault.found()) return 0;
    if (container == Container::flac) return format == "FLAC file" ? juce::int64(walk.statedFrames) : 0;
    const u64 frameBytes = u64(reader.numChannels) * reader.bitsPerSample / 8;
    if ((container != Container::wav && container != Container::aiff) || !walk.hasSound || frameBytes == 0) return 0;
    const u64 frames = walk.soundClaimed / frameBytes;
    return juce::int64(container == Container::aiff ? std::min(frames, walk.statedFrames) : frames);
}

std::unique_ptr<juce::AudioFormatReader> checkedReader(std::unique_ptr<juce::InputStream> stream,
                                                       const juce::File& file, juce::String* refusal,
                                                       const std::function<juce::AudioFormatReader*(juce::InputStream*)>& open)
{
    if (stream == nullptr) return nullptr;
    Walk walk;
    const auto container = walkFile(*stream, walk);
    const auto refuse = [&](const Fault& fault) -> std::unique_ptr<juce::AudioFormatReader>
    {
        if (refusal != nullptr)
            *refusal = file.getFileName() +
                       (fault.unread ? " is of a kind this program does not read: " : " is damaged: ") + fault.reason;
        return nullptr;
    };
    if (walk.fault.found()) return refuse(walk.fault);
    const auto bytes = u64(std::max<juce::int64>(0, stream->getTotalLength()));
    if (!walk.hiddenIds.empty()) stream = std::make_unique<HiddenChunks>(std::move(stream), walk.hiddenIds);
    std::unique_ptr<juce::AudioFormatReader> reader(open(stream.get()));
    if (reader == nullptr) return nullptr;
    stream.release();
    if (auto fault = frameFault(reader->numChannels, std::max(1u, reader->bitsPerSample)); fault.found())
        return refuse(fault);
    if (auto fault = rateFault(reader->sampleRate); fault.found()) return refuse(fault);
    if (statesMoreThanItHolds(*reader, bytes)) return refuse(kTooLong);
    keepWholeFrames(*reader, container, walk);
    return reader;
}
} // namespace

juce::String findAudioFileFault(juce::InputStream& stream)
{
    Walk walk;
    walkFile(stream, walk);
    return walk.fault.reason;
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

juce::String findSourceLengthFault(const juce::File& file, const juce::AudioFormatReader& reader)
{
    return findSourceLengthFault(file.getFileName(), reader.lengthInSamples, reader.sampleRate);
}

juce::String findSourceLengthFault(const juce::String& name, juce::int64 frames, double sampleRate)
{
    if (heldSourceFrames(frames, sampleRate) <= juce::int64(SampleZone::kMaxLength)) return {};
    // In the file's own frames and minutes: the held ones are the program's.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double held = sampleRate > 0.0 ? heldSourceRate(sampleRate) : rate;
    const auto most = juce::int64(double(SampleZone::kMaxLength) * rate / held);
    const auto minutes = [rate](juce::int64 n) { return juce::String(int(double(n) / rate / 60.0)); };
    return name + " is too long for a sample: it has " + juce::String(frames) + " frames (" + minutes(frames) +
           " minutes), and a sample may have " + juce::String(most) + " at its rate (" + minutes(most) + " minutes)";
}

juce::int64 sourceMemoryNeed(juce::int64 channels, juce::int64 frames)
{
    return std::max<juce::int64>(0, channels) * std::max<juce::int64>(0, frames) * juce::int64(sizeof(float));
}

juce::int64 sourceMemoryNeed(const juce::AudioFormatReader& reader)
{
    const auto frames = reader.lengthInSamples;
    const auto held = heldSourceFrames(frames, reader.sampleRate);
    // A source resampled to the rate it is held at is in memory twice while that is made.
    return sourceMemoryNeed(reader.numChannels, frames) +
           (held != frames ? sourceMemoryNeed(reader.numChannels, held) : 0);
}

juce::String findSourceMemoryFault(const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto need = sourceMemoryNeed(reader);
    const auto has = memoryThisProcessCanHave();
    return has > 0 && need > has ? describeMemoryRefusal(file, need) : juce::String();
}

juce::String describeMemoryRefusal(const juce::File& file, juce::int64 bytes, MemoryUse use)
{
    const auto size = juce::File::descriptionOfSizeInBytes(bytes);
    if (use == MemoryUse::work)
        return file.getFileName() + " is too long to slice or loop in the memory this computer can give: its sound " +
               "alone takes " + size;
    return file.getFileName() + " needs " + size + " of memory for its sound, more than this computer can give";
}

double heldSourceRate(double fileRate)
{
    if (!(fileRate >= 1.0) || !std::isfinite(fileRate)) return fileRate;
    double held = fileRate;
    while (held < double(SampleZone::kMinRate))
        held *= 2.0;
    while (held > double(SampleZone::kMaxRate))
        held *= 0.5;
    // Whole hertz, as the zones record it: the pitch is then exactly what the record says.
    return held == fileRate ? fileRate : std::floor(held);
}

juce::int64 heldSourceFrames(juce::int64 frames, double fileRate)
{
    const double held = heldSourceRate(fileRate);
    if (held == fileRate || frames <= 0) return frames;
    return juce::int64(double(frames) * (held / fileRate));
}
juce::String describeSourceDamage(const juce::File& file, const juce::AudioFormatReader& reader)
{
    if (!(reader.sampleRate > 0.0)) return {};
    const auto spans = FlacAudioFormat::silencedSpans(reader);
    const auto stated = statedFrames(file, reader);
    const bool endsEarly = stated > reader.lengthInSamples;
    if (spans.empty() && !endsEarly) return {};
    const auto time = [rate = reader.sampleRate](juce::int64 frame)
    {
        const auto ms = juce::int64(std::floor(double(frame) / rate * 1000.0));
        return juce::String(ms / 60000) + ":" + juce::String((ms / 1000) % 60).paddedLeft('0', 2) + "." +
               juce::String(ms % 1000).paddedLeft('0', 3);
    };
    juce::StringArray damage;
    if (!spans.empty())
    {
        constexpr std::size_t kNamed = 5;
        juce::StringArray places;
        for (std::size_t i = 0; i < std::min(kNamed, spans.size()); ++i)
            places.add("from " + time(spans[i].start) + " to " + time(spans[i].start + spans[i].length));
        if (spans.size() > kNamed) places.add("at " + juce::String(spans.size() - kNamed) + " more places");
        const auto list = places.size() == 1 ? places[0]
                                             : places.joinIntoString(", ", 0, places.size() - 1) + " and " +
                                                   places[places.size() - 1];
        damage.add("its audio could not be read " + list + "; it plays as silence there");
    }
    if (endsEarly)
    {
        // A cut of less than a millisecond is named in frames.
        const auto held = time(reader.lengthInSamples), whole = time(stated);
        damage.add(held != whole ? "it ends early, at " + held + " of its " + whole
                                 : "it ends early, at frame " + juce::String(reader.lengthInSamples) + " of its " +
                                       juce::String(stated));
    }
    return file.getFileName() + " is damaged: " + damage.joinIntoString(", and ");
}
} // namespace Tarq
