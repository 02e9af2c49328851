#pragma once

#include "state/records/UserSampleRecords.h"

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

namespace Tarq
{
// The ".sample" file of a user sample: a 16-byte magic, a 32-byte name block enciphered with the program key,
// then (enciphered with the plain name block as key) the length of the chunk stream and the stream compressed
// with zlib. A file is taken whole or not at all: a damaged stream leaves the records at their defaults.
class UserSampleFile
{
  public:
    enum class Status
    {
        ok,
        missing,
        unknownFormat,
        damaged
    };

    static constexpr std::size_t kMagicSize = 16;
    static constexpr std::size_t kHeaderSize = 52;
    static constexpr const char* kMagicMulti = "+USR_SAMPLE_1_1";
    static constexpr const char* kMagicSingle = "-USR_SAMPLE_1_1";
    static constexpr const char* kMagicOld = "USER_SAMPLE_1";
    // Far above what the registry writes (1,180,496 bytes); a stated length beyond it is damage.
    static constexpr u32 kMaxStreamSize = 8u << 20;

    // The file's bytes; name is the file's name without extension (at most 31 bytes are kept).
    static std::vector<u8> encode(const UserSampleRecords& records, const juce::String& name);
    // The same around a chunk stream as it stands; multi picks the magic of a file with several variations.
    static std::vector<u8> encodeStream(std::span<const u8> stream, bool multi, const juce::String& name);
    // Sets the records to their defaults, then fills them from the bytes (deciphered in place) when the whole
    // file is sound. The counts are clamped into their ranges and the version reads as the current one.
    static Status decode(std::vector<u8>& bytes, UserSampleRecords& records);

    // Missing, unknown and damaged files leave the defaults; an unknown magic is logged.
    static Status read(const juce::File& file, UserSampleRecords& records);
    // Written aside and moved over the file, so a failed write leaves the old file.
    static bool write(const juce::File& file, const UserSampleRecords& records);

    static bool hasKnownMagic(const u8* bytes, std::size_t size) noexcept;
};
} // namespace Tarq
