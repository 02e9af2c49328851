/*
 * Turns the bytes of a sample container into variations of zone records and 16-bit audio. The
 * magic and the caller's content version decide the record size, the masking and the codec. One
 * cursor runs through the file, and each variation leaves it where the next begins, so variations
 * can only be read in order. Block positions and claimed sizes are checked before audio is
 * allocated, and failures come back as a status. Wavetables take a separate path that uses just
 * the first record, and finished zones are translated into the sample player's form at the end.
 */
#include "content/samples/OvsContainerReader.h"

#include "content/samples/OvsNameMask.h"
#include "content/samples/SampleBlockCodec.h"
#include "dsp/primitives/SampleDataCodec.h"
#include "foundation/Logging.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tarq
{
namespace
{
// Extra samples on each side of every channel. fillGuardSamples writes exactly two before and two
// after, so the two must change together.
constexpr i64 kGuard = 2;

u32 readU32(const u8* p) noexcept
{
    // Assembled byte by byte, so the host's byte order and the pointer's alignment don't matter:
    // 2C 01 00 00 gives 300.
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// Which magic, if any, the first 16 bytes hold.
const char* findMagic(const u8* data, std::size_t size) noexcept
{
    if (size < OvsFormat::kMagicSize) return nullptr;
    // The result is the constant's own address, and the functions below compare magics by address,
    // so a copy of the text would match none of them.
    for (const char* m : {OvsFormat::kMagic52, OvsFormat::kMagic45, OvsFormat::kMagic25})
        if (std::memcmp(data, m, OvsFormat::kMagicSize) == 0) return m; // includes the NUL
    return nullptr;
}

std::size_t recordSizeFor(const char* magic) noexcept
{
    if (magic == OvsFormat::kMagic52) return OvsZoneRecord::kSize52;
    if (magic == OvsFormat::kMagic45) return OvsZoneRecord::kSize45;
    // Files without a magic use this record size too.
    return OvsZoneRecord::kSize25;
}

OvsGeneration generationFor(const char* magic, u32 contentVersion) noexcept
{
    if (magic == OvsFormat::kMagic52) return OvsGeneration::v52;
    if (magic == OvsFormat::kMagic45) return OvsGeneration::v45;
    if (magic == OvsFormat::kMagic25) return OvsGeneration::v25;
    // Without a magic only the content version tells masked files from plain ones.
    return contentVersion >= OvsFormat::kMaskedFrom ? OvsGeneration::legacyMasked : OvsGeneration::legacyPlain;
}

// Decodes one channel block of the older codec, which may read one byte past the block's end: the byte
// after the last block of a file is supplied as a zero.
bool decodeOldBlock(const u8* file, std::size_t fileSize, std::size_t at, std::size_t length, std::size_t count,
                    i16* destination)
{
    // Zones hold 16-bit audio: a block whose flags ask for the 24-bit code would write past it.
    if (length == 0 || (file[at] & 1) != 0) return false;
    // With a block at 100 of length 50, a file of 151 bytes is read in place, while one of 150
    // bytes needs the padded copy.
    if (at + length + 1 <= fileSize) return decodeSampleData(destination, count, file + at, length + 1);
    std::vector<u8> copy(file + at, file + at + length);
    copy.push_back(0);
    return decodeSampleData(destination, count, copy.data(), copy.size());
}

// Smallest compressed size that could hold a zone's samples; a record claiming less is refused before any
// audio is allocated for it (the older codec spends at least two bits per sample).
bool plausibleBlock(std::size_t length, std::size_t samples, bool blockCodec) noexcept
{
    if (blockCodec) return length >= minimumSampleBlockSize(samples);
    // Four samples per byte and four to spare: 10 bytes may claim at most 44 samples.
    return samples <= 4 * length + 4;
}

void fillGuards(i16* x, i64 length, const OvsZoneRecord& r) noexcept
{
    OvsContainerReader::fillGuardSamples(x, length, r.loops(), i64(r.loopStart));
}

struct Cursor
{
    const u8* data;
    std::size_t size;
    std::size_t at = 0;

    // Written as a subtraction so that a huge n cannot overflow; the first test keeps size - at
    // from wrapping.
    bool has(std::size_t n) const noexcept { return at <= size && size - at >= n; }
};

// Reads the records of one variation, checks them, then decodes its audio.
OvsReadStatus readVariation(Cursor& in, const char* magic, const OvsReadOptions& options, const OvsNameMask& mask,
                            OvsVariation& variation, bool& endedAtCount)
{
    if (!in.has(4))
    {
        // Tells the caller that the data ran out before a count, which it may accept as the end of
        // a shortened file, unlike other corruption.
        endedAtCount = true;
        return OvsReadStatus::corrupt;
    }
    u32 count = readU32(in.data + in.at);
    in.at += 4;
    // A stored zero skips the mask, stays zero and is refused by the range check below.
    if (options.contentVersion >= OvsFormat::kMaskedFrom && count != 0)
        count = mask.maskCount(count);
    else if (count > OvsFormat::kMaxZones)
    {
        // The oldest files start with their records.
        count = OvsFormat::kOldestZoneCount;
        // What looked like a count was the start of the first record, so the cursor goes back to
        // the first byte.
        in.at = 0;
    }
    if (count < 1 || count > OvsFormat::kMaxZones) return OvsReadStatus::corrupt;

    const std::size_t recordSize = recordSizeFor(magic);
    const std::size_t recordBytes = std::size_t(count) * recordSize;
    if (!in.has(recordBytes)) return OvsReadStatus::corrupt;
    // Unmasking works in place, so it needs a copy of the caller's constant data.
    std::vector<u8> stored(in.data + in.at, in.data + in.at + recordBytes);
    in.at += recordBytes;
    const bool descramble = magic == OvsFormat::kMagic52 || magic == OvsFormat::kMagic45 ||
                            options.contentVersion >= OvsFormat::kMaskedFrom;
    if (descramble) mask.scramble(stored.data(), stored.size());

    auto& records = variation.records;
    for (u32 i = 0; i < count; ++i)
    {
        auto r = widenZoneRecord(stored.data() + i * recordSize, recordSize, options.middleCOctave);
        // The first empty record ends the list, but the cursor has already passed the whole table:
        // a count of 8 with 3 filled records gives 3 zones, and the audio still starts after the
        // eighth.
        if (r.length == 0 || r.sampleRate == 0) break;
        records.push_back(r);
    }
    bool valid = true;
    // The check stands left of the &&, so every record is checked even after one has failed. An
    // empty list passes and gives a variation without zones.
    for (const auto& r : records)
        valid = validateSampleHeader(r, options.sampleName) && valid;
    if (!valid) return OvsReadStatus::corrupt;

    // Place every block and size the audio before allocating anything.
    const bool blockCodec = magic == OvsFormat::kMagic52 || magic == OvsFormat::kMagic45;
    struct Block
    {
        std::size_t at, length;
    };
    std::vector<std::array<Block, 2>> blocks(records.size(), {Block{0, 0}, Block{0, 0}});
    std::size_t total = 0;
    std::size_t at = in.at;
    for (std::size_t z = 0; z < records.size(); ++z)
    {
        const auto& r = records[z];
        // A left length of 0 marks a zone without audio; it keeps its place in the list, with
        // kNoAudio as its starts.
        if (r.leftCompressedLength == 0) continue;
        const int channels = r.isStereo() && r.rightCompressedLength != 0 ? 2 : 1;
        for (int c = 0; c < channels; ++c)
        {
            const std::size_t length = c == 0 ? r.leftCompressedLength : r.rightCompressedLength;
            if (at > in.size || in.size - at < length) return OvsReadStatus::blockOutsideFile;
            if (!plausibleBlock(length, r.length, blockCodec)) return OvsReadStatus::decodeFailed;
            blocks[z][std::size_t(c)] = {at, length};
            at += length;
            // A stereo zone of 1000 frames adds 2 * (1000 + 4) = 2008 samples.
            total += std::size_t(r.length) + 2 * kGuard;
        }
    }
    // The next variation's count follows the last block.
    in.at = at;

    variation.channelStart.assign(records.size(), {OvsVariation::kNoAudio, OvsVariation::kNoAudio});
    variation.audio.resize(total);
    std::size_t next = 0;
    for (std::size_t z = 0; z < records.size(); ++z)
    {
        const auto& r = records[z];
        if (r.leftCompressedLength == 0) continue;
        if (options.shouldStop && options.shouldStop())
        {
            // The zones decoded so far stay usable; records and starts are cut to the same length
            // because they share an index.
            records.resize(z);
            variation.channelStart.resize(z);
            return OvsReadStatus::stopped;
        }
        for (int c = 0; c < 2; ++c)
        {
            const auto& b = blocks[z][std::size_t(c)];
            if (b.length == 0) continue;
            // The decoder writes behind the leading guards. For a first stereo zone of 1000
            // frames, left starts at 2 and right at 1006.
            i16* x = variation.audio.data() + next + kGuard;
            const bool decoded = blockCodec ? decodeSampleBlock(in.data + b.at, b.length, r.length, x)
                                            : decodeOldBlock(in.data, in.size, b.at, b.length, r.length, x);
            if (!decoded) return OvsReadStatus::decodeFailed;
            fillGuards(x, i64(r.length), r);
            variation.channelStart[z][std::size_t(c)] = i64(next) + kGuard;
            next += std::size_t(r.length) + 2 * kGuard;
        }
    }
    return OvsReadStatus::ok;
}
} // namespace

OvsReadResult OvsContainerReader::read(const u8* data, std::size_t size, const OvsReadOptions& options)
{
    OvsReadResult result;
    if (data == nullptr || size < OvsFormat::kMinimumFileSize)
    {
        result.status = OvsReadStatus::tooShort;
        return result;
    }
    try
    {
        Cursor in{data, size};
        const char* magic = findMagic(data, size);
        // A file without a magic has no variation count either: it is one variation, read from the
        // first byte.
        u32 variations = 1;
        if (magic != nullptr)
        {
            variations = readU32(data + OvsFormat::kMagicSize);
            in.at = OvsFormat::kMagicSize + 4;
        }
        result.container.generation = generationFor(magic, options.contentVersion);
        if (variations < 1 || variations > OvsFormat::kMaxVariations)
        {
            result.status = OvsReadStatus::corrupt;
            return result;
        }
        const OvsNameMask mask(options.sampleName);
        for (u32 v = 0; v < variations; ++v)
        {
            OvsVariation variation;
            bool endedAtCount = false;
            const auto status = readVariation(in, magic, options, mask, variation, endedAtCount);
            // A file that ends where a further variation's count should be still succeeds with
            // those already read, if the caller allows it. Any other failure drops them all.
            if (status == OvsReadStatus::corrupt && endedAtCount && options.acceptTruncatedVariations && v > 0) break;
            if (status != OvsReadStatus::ok && status != OvsReadStatus::stopped)
            {
                result.container.variations.clear();
                result.status = status;
                return result;
            }
            // A stopped variation is handed over as well, with the zones it has.
            result.container.variations.push_back(std::move(variation));
            if (status == OvsReadStatus::stopped)
            {
                result.status = status;
                return result;
            }
        }
        result.status = OvsReadStatus::ok;
    }
    catch (const std::bad_alloc&)
    {
        result.container.variations.clear();
        result.status = OvsReadStatus::outOfMemory;
    }
    return result;
}

OvsWavetableResult OvsContainerReader::readWavetable(const u8* data, std::size_t size, const OvsReadOptions& options)
{
    OvsWavetableResult result;
    if (data == nullptr || size < OvsFormat::kMinimumFileSize)
    {
        result.status = OvsReadStatus::tooShort;
        return result;
    }
    // Wavetables are read from this generation only. The bare returns here and below leave the
    // status at its default.
    if (findMagic(data, size) != OvsFormat::kMagic25) return result;
    const u32 variations = readU32(data + OvsFormat::kMagicSize);
    if (variations < 1 || variations > OvsFormat::kMaxVariations) return result;

    const OvsNameMask mask(options.sampleName);
    std::size_t at = OvsFormat::kMagicSize + 4;
    // Unlike in readVariation, the count is unmasked whatever the content version or stored value.
    const u32 count = mask.maskCount(readU32(data + at));
    at += 4;
    if (count < 1 || count > OvsFormat::kMaxZones) return result;
    const std::size_t recordBytes = std::size_t(count) * OvsZoneRecord::kSize25;
    if (size - at < recordBytes) return result;
    std::vector<u8> stored(data + at, data + at + recordBytes);
    // Only the first record is used, but its audio lies behind the whole table.
    at += recordBytes;
    mask.scramble(stored.data(), stored.size());

    const auto r = widenZoneRecord(stored.data(), OvsZoneRecord::kSize25, options.middleCOctave);
    if (!validateSampleHeader(r, options.sampleName)) return result;
    if (r.loopStart >= r.length) return result; // no frame length
    result.record = r;
    // The loop spans one frame at the end of the audio, so its length is the frame length: 8192
    // samples with a loop start of 6144 give 4 frames of 2048. The check above rules out a
    // division by zero, and a remainder is not counted.
    result.frameLength = r.length - r.loopStart;
    result.frameCount = r.length / result.frameLength;
    // A record without audio is still a success, with the frame layout set and no samples.
    if (r.leftCompressedLength == 0)
    {
        result.status = OvsReadStatus::ok;
        return result;
    }
    const std::size_t length = r.leftCompressedLength;
    if (size - at < length)
    {
        result.status = OvsReadStatus::blockOutsideFile;
        return result;
    }
    if (!plausibleBlock(length, r.length, false))
    {
        result.status = OvsReadStatus::decodeFailed;
        return result;
    }
    try
    {
        result.samples.resize(r.length);
        if (!decodeOldBlock(data, size, at, length, r.length, result.samples.data()))
        {
            result.samples.clear();
            result.status = OvsReadStatus::decodeFailed;
            return result;
        }
    }
    catch (const std::bad_alloc&)
    {
        result.samples.clear();
        result.status = OvsReadStatus::outOfMemory;
        return result;
    }
    result.status = OvsReadStatus::ok;
    return result;
}

// Fills the samples around a channel so that reads slightly past either edge find sensible
// neighbours. The caller provides two writable samples on each side and a length of at least 1.
// With length 100 and loop start 40, x[100] and x[101] repeat x[40] and x[41], and x[-2] and x[-1]
// repeat x[98] and x[99]. Without a loop of two samples or more, the edge samples are repeated
// instead.
void OvsContainerReader::fillGuardSamples(i16* x, i64 length, bool loops, i64 loopStart) noexcept
{
    loops = loops && loopStart + 2 <= length;
    x[-2] = loops ? x[length - 2] : x[0];
    x[-1] = loops ? x[length - 1] : x[0];
    x[length] = loops ? x[loopStart] : x[length - 1];
    x[length + 1] = loops ? x[loopStart + 1] : x[length - 1];
}

// The zone must be a valid index into the variation's records.
SampleZone OvsContainerReader::makeSampleZone(const OvsVariation& variation, std::size_t zone)
{
    const auto& r = variation.records[zone];
    SampleZone z;
    z.index = i32(zone);
    z.sampleRate = r.sampleRate;
    z.length = i32(r.length);
    z.loopStart = i32(r.loopStart);
    // The record holds no loop end of its own here: a loop runs to the end of the sample.
    z.loopEnd = i32(r.length);
    z.rootKey = r.rootKey;
    z.fineTune = r.fineTune;
    z.flags = u8(r.flags & OvsZoneRecord::kLoadedFlagsMask);
    z.crossfadeShape = r.crossfadeCurve;
    z.lowKey = u8(r.lowKey);
    z.highKey = u8(r.highKey);
    z.range[0] = r.lowVelocity;
    z.range[1] = r.highVelocity;
    std::memcpy(z.name, r.name, sizeof(z.name));
    // A stored name may fill the field completely, so the last byte is forced to end it.
    z.name[sizeof(z.name) - 1] = 0;
    z.data[0] = variation.channel(zone, 0);
    z.data[1] = variation.channel(zone, 1);
    z.crossfadeLength = i32(r.crossfadeLength);
    z.volume = r.volume;
    z.pan = r.pan;
    // The same two-sample minimum as in fillGuardSamples: length 100 with loop start 99 leaves one
    // sample, and the zone plays without its loop.
    if ((z.flags & SampleZone::kLoop) != 0 && z.length - z.loopStart < 2)
    {
        Logging::logMessage("Looping disabled, too short: " + r.getName() + " = " +
                                juce::String(z.length - z.loopStart) + " samples",
                            LogLevel::error);
        z.flags = u8(z.flags & ~SampleZone::kLoop);
    }
    return z;
}
} // namespace Tarq
