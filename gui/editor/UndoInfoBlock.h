#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace Tarq
{
// The editor's part of an undo entry: the engine's change counters, the selected preset's id and the
// preset path (UTF-8, NUL-terminated), in the machine's byte order.
struct UndoInfoBlock
{
    static constexpr size_t counterBytes = 198;
    static constexpr size_t idOffset = counterBytes;
    static constexpr size_t pathOffset = idOffset + 8;

    std::uint64_t presetId = 0;
    juce::String presetPath;

    static juce::MemoryBlock make(const void* counters, std::uint64_t presetId, const juce::String& presetPath);
    // Empty when the block holds no editor information (shorter than the counters and the id). The path ends
    // at its NUL or at the end of the block, whichever comes first.
    static std::optional<UndoInfoBlock> read(const juce::MemoryBlock& block);
};
} // namespace Tarq
