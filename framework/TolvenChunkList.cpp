#include "framework/TolvenChunkList.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace Tarq
{
namespace
{
constexpr u8 kFirstNameByte = 32;
constexpr u8 kLastNameByte = 95;

bool isNameByte(u8 c) noexcept
{
    return c >= kFirstNameByte && c <= kLastNameByte;
}

u32 readU32(const u8* p) noexcept
{
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

void writeU32(u8* p, u32 value) noexcept
{
    p[0] = u8(value);
    p[1] = u8(value >> 8);
    p[2] = u8(value >> 16);
    p[3] = u8(value >> 24);
}

// A stored name as compared: its bytes up to the first zero, at most 12.
std::string nameKey(const void* name)
{
    const auto* c = static_cast<const char*>(name);
    return std::string(c, ::strnlen(c, TolvenChunkList::kNameLength));
}

struct StoredChunk
{
    const u8* data = nullptr;
    u32 size = 0;
};

// Calls visit(offset, storedSize) for each whole chunk header before the terminator or the end of the range.
// A header cut short by the end ends the walk; when dataMustFit is set, so does a chunk whose data run past it.
template <typename Visit>
void walkChunks(std::span<const u8> stream, bool dataMustFit, Visit&& visit)
{
    u64 p = 0;
    const u64 end = stream.size();
    while (p + TolvenChunkList::kHeaderSize <= end && stream[p] != 0)
    {
        const u32 size = readU32(stream.data() + p + TolvenChunkList::kNameLength);
        if (dataMustFit && size > end - p - TolvenChunkList::kHeaderSize)
            return;
        visit(p, size);
        p += TolvenChunkList::kHeaderSize + TolvenChunkList::paddedSize(size);
    }
}
} // namespace

void TolvenChunkList::addChunk(AcceptRule accept, SaveRule save, void* record, u32 size, const char* nameFormat, ...)
{
    jassert(accept != nullptr && save != nullptr);
    char formatted[32] = {};
    va_list args;
    va_start(args, nameFormat);
    std::vsnprintf(formatted, sizeof(formatted), nameFormat, args);
    va_end(args);

    Entry entry;
    entry.accept = std::move(accept);
    entry.save = std::move(save);
    std::memcpy(entry.name, formatted, ::strnlen(formatted, kNameLength));
    entry.record = record;
    entry.size = size;
    entries.push_back(std::move(entry));
}

u32 TolvenChunkList::getSize() const
{
    u64 total = 0;
    for (const auto& e : entries)
        if (e.save == nullptr || e.save())
            total += kHeaderSize + paddedSize(e.size);
    return u32(total);
}

u32 TolvenChunkList::getMaxSize() const
{
    u64 total = 0;
    for (const auto& e : entries)
        total += kHeaderSize + paddedSize(e.size);
    return u32(total);
}

u32 TolvenChunkList::write(std::span<u8> destination) const
{
    // The rules are asked once, so the size check and the writing see the same answers.
    std::vector<const Entry*> saved;
    saved.reserve(entries.size());
    u64 total = 0;
    for (const auto& e : entries)
    {
        if (e.save == nullptr || e.save())
        {
            saved.push_back(&e);
            total += kHeaderSize + paddedSize(e.size);
        }
    }
    if (total > destination.size() || total > 0xffffffffu)
        return 0;

    u8* out = destination.data();
    for (const Entry* e : saved)
    {
        std::memcpy(out, e->name, kNameLength);
        writeU32(out + kNameLength, e->size);
        out += kHeaderSize;
        if (e->size > 0)
        {
            if (e->record != nullptr)
                std::memcpy(out, e->record, e->size);
            else
                std::memset(out, 0, e->size);
        }
        const u64 padding = paddedSize(e->size) - e->size;
        std::memset(out + e->size, 0, size_t(padding));
        out += e->size + padding;
    }
    return u32(total);
}

u32 TolvenChunkList::read(std::span<const u8> stream)
{
    // Index the stream once; the first chunk of a name wins, as a search from the start would find it.
    std::unordered_map<std::string, StoredChunk> stored;
    walkChunks(stream, true, [&](u64 offset, u32 size) {
        const u8* header = stream.data() + offset;
        stored.try_emplace(nameKey(header), StoredChunk{header + kHeaderSize, size});
    });

    u64 found = 0;
    for (auto& e : entries)
    {
        const auto it = stored.find(nameKey(e.name));
        if (it == stored.end())
            continue;
        const StoredChunk& chunk = it->second;
        const u32 n = std::min(chunk.size, e.size);
        const bool accepted = e.accept == nullptr || e.accept(chunk.data, n);
        if (accepted && e.record != nullptr && n > 0)
            std::memcpy(e.record, chunk.data, n);
        found += paddedSize(chunk.size);
    }
    return u32(found);
}

bool TolvenChunkList::isValidStream(std::span<const u8> stream, bool requireTerminator)
{
    if (stream.empty())
        return false;
    u64 p = 0;
    const u64 end = stream.size();
    while (p < end)
    {
        const u8* chunk = stream.data() + p;
        if (chunk[0] == 0)
            return true;
        if (end - p < kNameLength || !isNameByte(chunk[0]))
            return false;
        for (u32 i = 1; i < kNameLength && chunk[i] != 0; ++i)
            if (!isNameByte(chunk[i]))
                return false;
        if (end - p - kNameLength < 4)
            return false;
        const u32 size = readU32(chunk + kNameLength);
        if (size > kMaxChunkSize || size > end - p - kHeaderSize)
            return false;
        p += kHeaderSize + paddedSize(size);
    }
    return !requireTerminator;
}

void TolvenChunkList::renameChunks(std::span<u8> stream, const RenameFunction& rename)
{
    if (rename == nullptr)
        return;
    walkChunks(stream, false, [&](u64 offset, u32) {
        u8* name = stream.data() + offset;
        // Byte by byte, so a stray byte of an unchecked stream cannot make an invalid UTF-8 text.
        juce::String oldName;
        for (u32 i = 0; i < kNameLength && name[i] != 0; ++i)
            oldName += juce::juce_wchar(name[i]);
        const juce::String newName = rename(oldName);
        if (newName.isEmpty())
            return;
        std::memset(name, 0, kNameLength);
        const char* utf8 = newName.toRawUTF8();
        std::memcpy(name, utf8, ::strnlen(utf8, kNameLength));
    });
}
} // namespace Tarq
