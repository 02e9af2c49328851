/*
 * Turns user sample records into the bytes of a file and back. Writing registers a copy of the
 * records as chunks, compresses the chunk stream and enciphers it with a key drawn from the name
 * block; reading undoes this through StateBlob. Reading checks the magic, the body and the chunk
 * structure in turn before it fills a record, so a refusal at any of these steps leaves the
 * defaults.
 */
#include "content/samples/UserSampleFile.h"
#include "content/library/ListFiles.h"

#include "state/StateBlob.h"
#include "foundation/Logging.h"
#include "foundation/Xxtea.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

namespace Tarq
{
namespace
{
// The body opens with the 4-byte length word, so the compressed data begin at 52, which is
// kHeaderSize.
constexpr std::size_t kNameBlockOffset = 16;
constexpr std::size_t kNameBlockSize = 32;
constexpr std::size_t kBodyOffset = 48;

// Hides the name block from casual reading; every build must share it to read other builds' files.
constexpr u32 kProgramKey[4] = {0x72735553, 0x6C706D61, 0x564F5F65, 0x2B7E1516};

bool magicEquals(const u8* bytes, const char* magic) noexcept
{
    // The zero padding makes the compare cover all 16 bytes: "USER_SAMPLE_1" must be followed by
    // three zeros.
    u8 expected[UserSampleFile::kMagicSize] = {};
    std::memcpy(expected, magic, std::strlen(magic));
    return std::memcmp(bytes, expected, sizeof expected) == 0;
}
} // namespace

bool UserSampleFile::hasKnownMagic(const u8* bytes, std::size_t size) noexcept
{
    return size >= kMagicSize && (magicEquals(bytes, kMagicMulti) || magicEquals(bytes, kMagicSingle) ||
                                  magicEquals(bytes, kMagicOld));
}

std::vector<u8> UserSampleFile::encode(const UserSampleRecords& records, const juce::String& name)
{
    // The chunk list needs writable records; a copy keeps the caller's untouched.
    auto copy = std::make_unique<UserSampleRecords>(records);
    TolvenChunkList chunks;
    // The stream is sized from the registered chunks, so registration comes first.
    copy->registerChunks(chunks);
    std::vector<u8> stream(chunks.getSize() + TolvenChunkList::kHeaderSize, 0);
    chunks.write(stream);
    return encodeStream(stream, records.props.variationCount >= 2, name);
}

std::vector<u8> UserSampleFile::encodeStream(std::span<const u8> stream, bool multi, const juce::String& name)
{
    uLongf compressedSize = compressBound(uLong(stream.size()));
    std::vector<u8> out(kHeaderSize + compressedSize + 8, 0);
    if (compress2(out.data() + kHeaderSize, &compressedSize, stream.data(), uLong(stream.size()), 1) != Z_OK)
        throw std::bad_alloc();
    // One word for the length, then the compressed bytes rounded up to whole words, since XXTEA
    // works on 32-bit words: 101 bytes give 108 / 4 = 27 words, which hold 4 + 101 bytes and 3 of
    // padding.
    const std::size_t words = (compressedSize + 7) / 4;
    out.resize(kBodyOffset + 4 * words);

    std::memcpy(out.data(), multi ? kMagicMulti : kMagicSingle, 15);
    name.copyToUTF8(reinterpret_cast<char*>(out.data() + kNameBlockOffset), kNameBlockSize);
    const u32 storedLength = juce::ByteOrder::swapIfBigEndian(u32(stream.size()));
    std::memcpy(out.data() + kBodyOffset, &storedLength, 4);

    // The key is drawn from the name block while that is still plain, so the block itself is
    // enciphered last. As the key comes from the bytes and not from the path, a file renamed on
    // disk still decodes.
    u32 bodyKey[4];
    xxteaKeyFromBytes(out.data() + kNameBlockOffset, bodyKey);
    xxteaCipherBytes(out.data() + kBodyOffset, words, bodyKey, true);
    xxteaCipherBytes(out.data() + kNameBlockOffset, kNameBlockSize / 4, kProgramKey, true);
    return out;
}

UserSampleFile::Status UserSampleFile::decode(std::vector<u8>& bytes, UserSampleRecords& records)
{
    records.setDefaults();
    if (!hasKnownMagic(bytes.data(), bytes.size())) return Status::unknownFormat;
    // The length word and at least one more body word: XXTEA needs two.
    // Same body as the state blob: exactly the stated length and the end of the compressed stream, or
    // nothing; half a stream would silently drop the zones after the damage.
    std::vector<u8> stream;
    if (StateBlob::decodeBody(bytes, kProgramKey, kMaxStreamSize, stream) != StateBlob::BodyResult::ok)
        return Status::damaged;
    // The structure is checked before read() writes through the chunks into the records.
    if (!TolvenChunkList::isValidStream(stream)) return Status::damaged;

    TolvenChunkList chunks;
    records.registerChunks(chunks);
    chunks.read(stream);
    records.clampCounts();
    records.props.version = UserSampleRecords::kVersion;
    return Status::ok;
}

UserSampleFile::Status UserSampleFile::read(const juce::File& file, UserSampleRecords& records)
{
    // decode() is not reached when the file is missing or unreadable, so the defaults are set here
    // too.
    records.setDefaults();
    if (!file.existsAsFile()) return Status::missing;
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block)) return Status::missing;
    std::vector<u8> bytes(static_cast<const u8*>(block.getData()),
                          static_cast<const u8*>(block.getData()) + block.getSize());
    const auto status = decode(bytes, records);
    if (status == Status::unknownFormat)
        Logging::logMessage("Unknown file format for user sample: " + file.getFileName(), LogLevel::error);
    else if (status == Status::damaged)
        Logging::logMessage("Damaged user sample refused: " + file.getFileName(), LogLevel::error);
    return status;
}

bool UserSampleFile::write(const juce::File& file, const UserSampleRecords& records)
{
    const auto bytes = encode(records, file.getFileNameWithoutExtension());
    return ListFiles::writeData(file, bytes.data(), bytes.size());
}
} // namespace Tarq
