/*
 * Packs the editor's undo data into one flat block and unpacks the id and path from the same fixed
 * offsets.
 */
#include "gui/editor/UndoInfoBlock.h"

#include "foundation/TextUtilities.h"

#include <cstring>

namespace Tarq
{
juce::MemoryBlock UndoInfoBlock::make(const void* counters, std::uint64_t id, const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    const auto length = std::strlen(utf8);
    // Zero filling supplies the path's NUL and leaves the counters at 0 when none are given; a
    // 5-byte path makes 206 + 5 + 1 = 212 bytes.
    juce::MemoryBlock block(pathOffset + length + 1, true);
    auto* bytes = static_cast<char*>(block.getData());
    if (counters != nullptr) std::memcpy(bytes, counters, counterBytes);
    std::memcpy(bytes + idOffset, &id, sizeof(id));
    std::memcpy(bytes + pathOffset, utf8, length);
    return block;
}

std::optional<UndoInfoBlock> UndoInfoBlock::read(const juce::MemoryBlock& block)
{
    if (block.getSize() < pathOffset) return std::nullopt;
    UndoInfoBlock info;
    const auto* bytes = static_cast<const char*>(block.getData());
    // Copied bytewise, as offset 198 is not aligned for a 64-bit integer.
    std::memcpy(&info.presetId, bytes + idOffset, sizeof(info.presetId));
    // Blocks from older entries or other writers may lack the NUL: never read past the block.
    const auto available = block.getSize() - pathOffset;
    const auto* start = bytes + pathOffset;
    const auto length = strnlen(start, available);
    info.presetPath = textFromField(start, length);
    return info;
}
} // namespace Tarq
