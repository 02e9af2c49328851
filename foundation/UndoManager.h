#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tarq
{
// Undo and redo over one fixed block of plain memory. Each history entry holds the compressed
// byte-wise difference (modulo 256) between two consecutive snapshots, never a full copy.
class UndoManager
{
public:
    struct Info
    {
        bool isPresetLoad = false;
        std::vector<std::pair<std::int32_t, std::int32_t>> changedRanges; // [start, end)
        juce::MemoryBlock previousExtra;
        juce::MemoryBlock restoredExtra;
    };

    struct Entry
    {
        juce::String description;
        bool isPresetLoad = false;
        juce::MemoryBlock delta;
        juce::MemoryBlock extra;
    };

    UndoManager() = default;
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void setState(void* memory, std::int32_t size);
    void addSnapshot(bool isPresetLoad);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void setBlocked(bool shouldBlock);
    bool isBlocked() const;
    bool contains(const void* address) const noexcept;
    juce::MemoryBlock getCurrentEntryExtra() const;
    int getNumEntries() const;
    int getPosition() const;
    // Swaps the extra-state source under the history lock: snapshots also run on the preset thread.
    void setExtraStateSource(std::function<juce::MemoryBlock()> source);

    static juce::MemoryBlock computeDelta(const juce::MemoryBlock& previous, const juce::MemoryBlock& next);
    static juce::MemoryBlock decompressDelta(const juce::MemoryBlock& delta);
    static std::vector<std::pair<std::int32_t, std::int32_t>> findChangedRanges(const juce::MemoryBlock& difference);

    std::function<void()> onChange;
    std::function<void(const Info&)> onBeforeRestore;
    std::function<void(const Info&)> onAfterRestore;
    std::function<juce::String()> getDescription;
    std::function<juce::MemoryBlock()> getExtraState;

    bool debugListing = false;
    static constexpr int maxEntries = 100;

private:
    void step(bool forward);
    void listHistory() const;
    juce::MemoryBlock currentEntryExtraLocked() const;

    juce::CriticalSection lock;
    std::uint8_t* memory = nullptr;
    std::int32_t memorySize = 0;
    juce::MemoryBlock lastState;
    juce::MemoryBlock currentExtra;
    juce::Array<Entry> history;
    int position = -1;
    bool blocked = false;
};
} // namespace Tarq
