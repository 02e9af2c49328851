#pragma once

#include "foundation/FileUtilities.h"
#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <span>
#include <type_traits>
#include <vector>

namespace Tarq
{
// Registry of plain records stored as a chunk stream: per chunk a 12-byte name, a little-endian u32 size,
// the record's bytes and zero padding to a multiple of 16. Reading copies what a stream holds over the
// current records, so missing chunks keep their defaults and grown or shrunk records copy what both have.
// Streams from files or the host are untrusted: test them with isValidStream before reading. Every walk is
// also bounded by the range it is given, so a broken stream can never be read past its end.
class TolvenChunkList
{
public:
    static constexpr u32 kNameLength = 12;
    static constexpr u32 kHeaderSize = 16;
    static constexpr u32 kMaxChunkSize = 102400;

    // Stored bytes and the count that would be copied; answers whether the copy happens.
    using AcceptRule = std::function<bool(const u8* data, u32 size)>;
    // Answers whether the record is written.
    using SaveRule = std::function<bool()>;
    // Takes a stored name and returns the new one, or an empty text to keep it.
    using RenameFunction = std::function<juce::String(const juce::String& name)>;

    // The name is formatted into 32 bytes (at most 31 characters) and cut to its first 12.
    void addChunk(AcceptRule accept, SaveRule save, void* record, u32 size, const char* nameFormat, ...)
        ORVEL_PRINTF_FORMAT(6, 7);

    // Typed forms: pointer and size come from the record's type; rules not given always say yes.
    template <typename Record, typename... Args>
        requires(!std::is_invocable_v<Record&>)
    void addChunk(Record& record, const char* nameFormat, Args... args)
    {
        addChunk(alwaysAccept, alwaysSave, record, nameFormat, args...);
    }
    template <typename Record, typename... Args>
    void addChunk(SaveRule save, Record& record, const char* nameFormat, Args... args)
    {
        addChunk(alwaysAccept, std::move(save), record, nameFormat, args...);
    }
    template <typename Record, typename... Args>
    void addChunk(AcceptRule accept, SaveRule save, Record& record, const char* nameFormat, Args... args)
    {
        // A name without arguments is taken as it is, never read as a format.
        if constexpr (sizeof...(Args) == 0)
            addChunk(std::move(accept), std::move(save), &record, u32(sizeof(Record)), "%s", nameFormat);
        else
            addChunk(std::move(accept), std::move(save), &record, u32(sizeof(Record)), nameFormat, args...);
    }

    static bool alwaysAccept(const u8*, u32) noexcept { return true; }
    static bool alwaysSave() noexcept { return true; }
    static bool neverSave() noexcept { return false; }

    // Bytes that write produces now.
    u32 getSize() const;
    // The largest stream this list can write, whatever the save rules say.
    u32 getMaxSize() const;
    int getNumChunks() const noexcept { return int(entries.size()); }

    // Writes every record whose save rule holds; no terminator. Returns the bytes written, or 0 with nothing
    // written when the destination is smaller than the stream.
    u32 write(std::span<u8> destination) const;

    // Copies the stored chunks over the registered records. Returns the sum of the found chunks' stored sizes,
    // each rounded up to 16.
    u32 read(std::span<const u8> stream);

    // With requireTerminator, a stream that ends without a zero name byte is refused too (for wrappers whose
    // stored length includes the terminator).
    static bool isValidStream(std::span<const u8> stream, bool requireTerminator = false);

    static void renameChunks(std::span<u8> stream, const RenameFunction& rename);

    static constexpr u64 paddedSize(u64 size) noexcept { return (size + 15) & ~u64(15); }

private:
    struct Entry
    {
        AcceptRule accept;
        SaveRule save;
        char name[kNameLength] = {};
        void* record = nullptr;
        u32 size = 0;
    };

    std::vector<Entry> entries;
};
} // namespace Tarq
