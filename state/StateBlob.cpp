#include "state/StateBlob.h"

#include "foundation/Xxtea.h"
#include "state/BlockDescrambler.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <cstring>
#include <new>

namespace Tarq::StateBlob
{
namespace
{
using StateHeaders::BlobVersion;

// Name-block keys, least significant word first. They are constants of the file format, which blobs written
// by any build must share: they hide the content from casual reading, they protect nothing.
constexpr u32 kKeyV5[4] = {0x6F72764C, 0x35507265, 0x73657421, 0x9E3779B9};
constexpr u32 kKeyV45[4] = {0x6F72764C, 0x34355072, 0x65736574, 0x7F4A7C15};
constexpr u32 kKeyV4[4] = {0x6F72764C, 0x34507265, 0x73657421, 0x85EBCA6B};
constexpr u32 kKeyV35[4] = {0x6F72764C, 0x33355072, 0x65736574, 0xC2B2AE35};
constexpr u32 kKeyV3[4] = {0x6F72764C, 0x33507265, 0x73657421, 0x27D4EB2F};

u32 readU32(const u8* p) noexcept
{
    return juce::ByteOrder::littleEndianInt(p);
}

void writeU32(u8* p, u32 v) noexcept
{
    const u32 stored = juce::ByteOrder::swapIfBigEndian(v);
    std::memcpy(p, &stored, 4);
}

} // namespace

const u32* nameBlockKey(BlobVersion version) noexcept
{
    switch (version)
    {
    case BlobVersion::v5: return kKeyV5;
    case BlobVersion::v45: return kKeyV45;
    case BlobVersion::v4: return kKeyV4;
    case BlobVersion::v35: return kKeyV35;
    case BlobVersion::v3: return kKeyV3;
    case BlobVersion::none:
    case BlobVersion::v2:
    case BlobVersion::v23:
    case BlobVersion::v24:
    case BlobVersion::v25:
    case BlobVersion::v27:
    default: return nullptr;
    }
}

std::vector<u8> encode(std::span<const u8> plainStream, const char* name, bool preset)
{
    z_stream zs{};
    if (deflateInit(&zs, 1) != Z_OK)
        throw std::bad_alloc();
    const uLong bound = deflateBound(&zs, uLong(plainStream.size()));
    std::vector<u8> blob(kStreamOffset + bound + 4, 0);
    zs.next_in = const_cast<Bytef*>(plainStream.data());
    zs.avail_in = uInt(plainStream.size());
    zs.next_out = blob.data() + kStreamOffset;
    zs.avail_out = uInt(bound);
    const int result = deflate(&zs, Z_FINISH);
    const size_t compressed = zs.total_out;
    deflateEnd(&zs);
    if (result != Z_STREAM_END)
        throw std::bad_alloc();

    const size_t words = (compressed + 7) / 4;
    blob.resize(kBodyOffset + 4 * words);
    const char* magic = StateHeaders::blobMagic(BlobVersion::v5, preset);
    std::memcpy(blob.data(), magic, std::strlen(magic));
    if (name != nullptr)
        std::memcpy(blob.data() + kNameBlockOffset, name, strnlen(name, kNameBlockSize - 1));
    writeU32(blob.data() + kBodyOffset, u32(plainStream.size()));

    u32 bodyKey[4];
    xxteaKeyFromBytes(blob.data() + kNameBlockOffset, bodyKey);
    xxteaCipherBytes(blob.data() + kBodyOffset, words, bodyKey, true);
    xxteaCipherBytes(blob.data() + kNameBlockOffset, kNameBlockSize / 4, kKeyV5, true);
    return blob;
}

BodyResult decodeBody(std::span<u8> blob, const u32 key[4], u32 maxStreamSize, std::vector<u8>& stream)
{
    stream.clear();
    if (blob.size() < kMinimumBlobSize)
        return BodyResult::tooShort;
    xxteaCipherBytes(blob.data() + kNameBlockOffset, kNameBlockSize / 4, key, false);
    u32 bodyKey[4];
    xxteaKeyFromBytes(blob.data() + kNameBlockOffset, bodyKey);
    xxteaCipherBytes(blob.data() + kBodyOffset, (blob.size() - kBodyOffset) / 4, bodyKey, false);

    // The stated size bounds the output, so a hostile stream cannot inflate beyond what the lists can hold.
    const u32 size = readU32(blob.data() + kBodyOffset);
    if (size < kMinimumStreamSize || size > maxStreamSize)
        return BodyResult::sizeOutOfBounds;
    stream.assign(size, 0);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw std::bad_alloc();
    zs.next_in = blob.data() + kStreamOffset;
    zs.avail_in = uInt(blob.size() - kStreamOffset);
    zs.next_out = stream.data();
    zs.avail_out = uInt(size);
    const int result = inflate(&zs, Z_FINISH);
    // A stream that ends (or whose input runs out) before the stated size leaves zeros at the end, which the
    // stream test then judges. One that would go on past the stated size is refused, and so is damaged
    // compressed data: its zero-filled buffer would pass as an empty sound.
    const bool ended = result == Z_STREAM_END || (result == Z_BUF_ERROR && zs.avail_in == 0 && zs.avail_out > 0);
    inflateEnd(&zs);
    if (!ended)
    {
        stream.clear();
        return BodyResult::badStream;
    }
    return BodyResult::ok;
}

namespace
{
// Constants of the 2.x scrambling. The originals are not known, so blobs of those versions written by other
// programs do not pass the stream test after unscrambling.
constexpr u8 kNameMask = 0x5A;
constexpr u32 kHashStarts[3] = {0x811C9DC5, 0x01000193, 0x9E3779B1};
constexpr u32 kEmptyNameValues[3] = {0x2545F491, 0x6C078965, 0x3C6EF372};
constexpr u64 kRecordMask = ~u64(0x5DEECE66D1234567);
constexpr u32 kGroupMask = 0xA5A5A5A5;

u32 nameHash(const u8* name, size_t length, u32 start) noexcept
{
    u32 h = start;
    for (size_t i = 0; i < length; ++i)
    {
        u8 c = name[i];
        if (c >= 'a' && c <= 'z')
            c = u8(c - 'a' + 'A');
        h = (h ^ c) * 0x01000193u;
        h ^= h >> 15;
    }
    return h;
}
} // namespace

bool unscrambleVersion2Body(std::span<u8> blob) noexcept
{
    if (blob.size() < kBodyOffset)
        return false;
    u8* nameBlock = blob.data() + kNameBlockOffset;
    for (size_t i = 0; i < kNameBlockSize; ++i)
        nameBlock[i] ^= kNameMask;
    const size_t nameLength = strnlen(reinterpret_cast<const char*>(nameBlock), kNameBlockSize);
    u32 seed = kEmptyNameValues[0], multiplier = kEmptyNameValues[1], increment = kEmptyNameValues[2];
    if (nameLength > 0)
    {
        seed = nameHash(nameBlock, nameLength, kHashStarts[0]);
        multiplier = nameHash(nameBlock, nameLength, kHashStarts[1]);
        increment = nameHash(nameBlock, nameLength, kHashStarts[2]);
    }
    multiplier |= 1;
    increment |= 1;
    u32 value = seed * multiplier + increment;
    const u32 maskLow = u32(kRecordMask), maskHigh = u32(kRecordMask >> 32);

    size_t p = kBodyOffset;
    const size_t end = blob.size();
    while (p + 16 <= end)
    {
        u8* header = blob.data() + p;
        if (readU32(header) == 0)
            return true;
        writeU32(header, readU32(header) ^ value);
        writeU32(header + 4, readU32(header + 4) ^ value ^ maskLow);
        writeU32(header + 8, readU32(header + 8) ^ value ^ maskHigh);
        const u64 groups = (u64(readU32(header + 12)) + 15) / 16;
        if (groups > (end - p - 16) / 16)
            return false;
        p += 16;
        for (u64 g = 0; g < groups; ++g, p += 16)
        {
            value = value * multiplier + increment;
            u8* w = blob.data() + p;
            writeU32(w, readU32(w) ^ value);
            writeU32(w + 4, readU32(w + 4) ^ value ^ kGroupMask);
            writeU32(w + 8, ~(readU32(w + 8) ^ value));
            writeU32(w + 12, readU32(w + 12) ^ value ^ kGroupMask);
        }
    }
    return true;
}

bool descrambleVersion2Block(std::span<u8> block) noexcept
{
    return block.size() <= 0xFFFFFFFFu && descrambleBlock(block.data(), u32(block.size()));
}
} // namespace Tarq::StateBlob
