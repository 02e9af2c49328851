#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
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
    // True when a step was made: none while blocked, at an end of the history, or while the owner holds none.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    // Whether the next undo (or redo) puts back a step marked as a load, which the owner applies as a whole sound.
    bool stepRestoresLoad(bool forward) const;
    // A state load replaced the watched memory without a step of its own: the step that records it is marked as a
    // load, so that no step puts another sound's bytes over it as an edit's.
    void noteMemoryReplaced();
    // While a restore applied as a load waits for its owner (the history blocked): what changed since the restore
    // wrote the memory, an edit made meanwhile, becomes a step of its own, so adoptMemory leaves it out of the
    // restored one.
    void recordChangesSinceRestore();
    // The memory, written again from the current step (a restore applied as a load), is what that step stands for.
    void adoptMemory();
    void setBlocked(bool shouldBlock);
    bool isBlocked() const;
    bool contains(const void* address) const noexcept;
    juce::MemoryBlock getCurrentEntryExtra() const;
    // The extra state taken with the sound the history now stands at, after an undo or a redo as well.
    juce::MemoryBlock getCurrentExtra() const;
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
    // The owner's hold on the watched memory for one step, taken before the history's lock and let go after it;
    // while it gives none (a load rewriting the memory) undo and redo are refused.
    std::function<std::shared_ptr<void>()> holdForStep;

    bool debugListing = false;
    static constexpr int maxEntries = 100;

private:
    bool step(bool forward);
    // The lock held: an entry for the memory as it is when it differs from the last snapshot; true when made.
    bool recordLocked(bool isPresetLoad);
    bool memoryDiffersLocked() const;
    void listHistory() const;
    juce::MemoryBlock currentEntryExtraLocked() const;

    juce::CriticalSection lock;
    std::uint8_t* memory = nullptr;
    std::int32_t memorySize = 0;
    juce::MemoryBlock lastState;
    juce::MemoryBlock currentExtra;
    // Taken with the newest entry's sound; an entry itself holds the extra state of the sound before it.
    juce::MemoryBlock newestExtra;
    juce::Array<Entry> history;
    int position = -1;
    bool blocked = false;
    bool replaced = false;
};
} // namespace Tarq
