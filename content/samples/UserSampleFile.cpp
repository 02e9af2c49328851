#include "content/samples/UserSampleFile.h"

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
constexpr std::size_t kNameBlockOffset = 16;
constexpr std::size_t kNameBlockSize = 32;
constexpr std::size_t kBodyOffset = 48;

// Hides the name block from casual reading; every build must share it to read other builds' files.
constexpr u32 kProgramKey[4] = {0x72735553, 0x6C706D61, 0x564F5F65, 0x2B7E1516};

u32 readU32(const u8* p) noexcept
{
    return juce::ByteOrder::littleEndianInt(p);
}

void writeU32(u8* p, u32 v) noexcept
{
    const u32 stored = juce::ByteOrder::swapIfBigEndian(v);
    std::memcpy(p, &stored, 4);
}

void cipherWords(u8* p, std::size_t count, const u32 key[4], bool encipher)
{
    if (count < 2) return;
    std::vector<u32> words(count);
    for (std::size_t i = 0; i < count; ++i)
        words[i] = readU32(p + 4 * i);
    if (encipher)
        xxteaEncrypt(words.data(), u32(count), key);
    else
        xxteaDecrypt(words.data(), u32(count), key);
    for (std::size_t i = 0; i < count; ++i)
        writeU32(p + 4 * i, words[i]);
}

void keyFromNameBlock(const u8* block, u32 key[4]) noexcept
{
    for (int i = 0; i < 4; ++i)
        key[i] = readU32(block + 4 * i);
}

bool magicEquals(const u8* bytes, const char* magic) noexcept
{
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
    copy->registerChunks(chunks);
    std::vector<u8> stream(chunks.getSize() + TolvenChunkList::kHeaderSize, 0);
    chunks.write(stream);

    uLongf compressedSize = compressBound(uLong(stream.size()));
    std::vector<u8> out(kHeaderSize + compressedSize + 8, 0);
    if (compress2(out.data() + kHeaderSize, &compressedSize, stream.data(), uLong(stream.size()), 1) != Z_OK)
        throw std::bad_alloc();
    const std::size_t words = (compressedSize + 7) / 4;
    out.resize(kBodyOffset + 4 * words);

    std::memcpy(out.data(), records.props.variationCount >= 2 ? kMagicMulti : kMagicSingle, 15);
    name.copyToUTF8(reinterpret_cast<char*>(out.data() + kNameBlockOffset), kNameBlockSize);
    writeU32(out.data() + kBodyOffset, u32(stream.size()));

    u32 bodyKey[4];
    keyFromNameBlock(out.data() + kNameBlockOffset, bodyKey);
    cipherWords(out.data() + kBodyOffset, words, bodyKey, true);
    cipherWords(out.data() + kNameBlockOffset, kNameBlockSize / 4, kProgramKey, true);
    return out;
}

UserSampleFile::Status UserSampleFile::decode(std::vector<u8>& bytes, UserSampleRecords& records)
{
    records.setDefaults();
    if (!hasKnownMagic(bytes.data(), bytes.size())) return Status::unknownFormat;
    // The length word and at least one more body word: XXTEA needs two.
    if (bytes.size() < kBodyOffset + 8) return Status::damaged;

    cipherWords(bytes.data() + kNameBlockOffset, kNameBlockSize / 4, kProgramKey, false);
    u32 bodyKey[4];
    keyFromNameBlock(bytes.data() + kNameBlockOffset, bodyKey);
    cipherWords(bytes.data() + kBodyOffset, (bytes.size() - kBodyOffset) / 4, bodyKey, false);

    const u32 length = readU32(bytes.data() + kBodyOffset);
    if (length == 0 || length > kMaxStreamSize) return Status::damaged;
    std::vector<u8> stream(length, 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw std::bad_alloc();
    zs.next_in = bytes.data() + kHeaderSize;
    zs.avail_in = uInt(bytes.size() - kHeaderSize);
    zs.next_out = stream.data();
    zs.avail_out = uInt(length);
    const int result = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    inflateEnd(&zs);
    // Exactly the stated length and the end of the compressed stream; anything else is damage, and half a
    // stream would silently drop the zones after the damage.
    if (result != Z_STREAM_END || produced != length) return Status::damaged;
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
    juce::TemporaryFile aside(file);
    if (!aside.getFile().replaceWithData(bytes.data(), bytes.size())) return false;
    return aside.overwriteTargetFileWithTemporary();
}
} // namespace Tarq
