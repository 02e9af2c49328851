#pragma once

#include "state/StateHeaders.h"
#include "framework/TolvenTypes.h"

#include <span>
#include <vector>

// The state blob: a 16-byte header, a 32-byte name block enciphered with the version's key, then (enciphered
// with the plain name block as key) the size of the plain chunk stream and the stream compressed by zlib.
namespace Tarq::StateBlob
{
constexpr size_t kNameBlockOffset = 16;
constexpr size_t kNameBlockSize = 32;
constexpr size_t kBodyOffset = 48;
constexpr size_t kStreamOffset = 52;
// A body needs its size word and one more word: XXTEA cannot work on fewer than two.
constexpr size_t kMinimumBlobSize = kBodyOffset + 8;
constexpr u32 kMinimumStreamSize = 1000;

// Name-block key of a header version (3 to 5); null for the others.
const u32* nameBlockKey(StateHeaders::BlobVersion version) noexcept;

// A blob of the newest form from a plain chunk stream (terminator included) and the preset name (at most
// 31 characters are kept). Throws std::bad_alloc only.
std::vector<u8> encode(std::span<const u8> plainStream, const char* name, bool preset);

enum class BodyResult
{
    ok,
    tooShort,
    sizeOutOfBounds,
    badStream
};

// Deciphers the name block and the body in place and inflates at most the stated number of bytes (between
// 1,000 and maxStreamSize); a shorter stream leaves zeros at the end, one that would go on is refused.
BodyResult decodeBody(std::span<u8> blob, const u32 key[4], u32 maxStreamSize, std::vector<u8>& stream);

// Versions 2.3 to 2.7: undoes the scrambling of the name block and of every chunk record in place. False when
// a record claims more bytes than the blob holds.
bool unscrambleVersion2Body(std::span<u8> blob) noexcept;
// Version 2: the block after the 16-byte header, through the block descrambler. True when it is now plain;
// the chunk stream then starts at byte 256 of the block.
bool descrambleVersion2Block(std::span<u8> block) noexcept;
inline constexpr size_t kVersion2StreamOffset = 256;
} // namespace Tarq::StateBlob
