/*
 * Records changes to a caller's memory block as compressed differences and walks back and forth
 * through them. lastState is the copy the memory is compared with: a snapshot stores the
 * difference between the two as an entry, and a step adds or subtracts an entry's difference to
 * get the neighbouring state, then writes it into the memory. position is the index of the entry
 * the next undo takes back, -1 when there is none. setState has to supply the memory first; until
 * then nothing differs and nothing is recorded. The callbacks run with the history's lock held.
 */
#include "foundation/UndoManager.h"

#include <cstring>
#include <iostream>

namespace Tarq
{
namespace
{
// JUCE's copy assignment calls memcpy with null pointers for an empty block (undefined behaviour): copies
// are built and moved in instead.
juce::MemoryBlock copyOf(const juce::MemoryBlock& block)
{
    return block.isEmpty() ? juce::MemoryBlock() : juce::MemoryBlock(block.getData(), block.getSize());
}
} // namespace

juce::MemoryBlock UndoManager::computeDelta(const juce::MemoryBlock& previous, const juce::MemoryBlock& next)
{
    // Only the length both blocks share is compared; an empty result means that this part is
    // equal.
    const auto n = std::min(previous.getSize(), next.getSize());
    const auto* a = static_cast<const std::uint8_t*>(previous.getData());
    const auto* b = static_cast<const std::uint8_t*>(next.getData());
    if (n == 0 || std::memcmp(a, b, n) == 0)
        return {};
    juce::MemoryBlock difference(n, false);
    auto* d = static_cast<std::uint8_t*>(difference.getData());
    // The subtraction wraps: a byte going from 250 to 3 stores 9, since 250 + 9 is 3 modulo 256,
    // and an undo gets 250 back from 3 - 9.
    for (size_t i = 0; i < n; ++i)
        d[i] = std::uint8_t(b[i] - a[i]);
    juce::MemoryOutputStream out;
    {
        // The scope ends the compressor before the output is read, so its last bytes are in the
        // stream by then.
        juce::GZIPCompressorOutputStream zip(out, 9);
        zip.write(difference.getData(), difference.getSize());
        zip.flush();
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock UndoManager::decompressDelta(const juce::MemoryBlock& delta)
{
    juce::MemoryInputStream source(delta, false);
    // The format has to match what the compressor writes by default. The source lives on the
    // stack, so the decompressor must not delete it.
    juce::GZIPDecompressorInputStream zip(&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryBlock result;
    zip.readIntoMemoryBlock(result);
    return result;
}

std::vector<std::pair<std::int32_t, std::int32_t>> UndoManager::findChangedRanges(const juce::MemoryBlock& difference)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    const auto* d = static_cast<const std::uint8_t*>(difference.getData());
    const auto n = std::int32_t(difference.getSize());
    // -1 means outside a run of changed bytes. The bytes 0 5 7 0 give the single range {1, 3}.
    std::int32_t start = -1;
    for (std::int32_t i = 0; i < n; ++i)
    {
        if (d[i] != 0 && start < 0)
            start = i;
        else if (d[i] == 0 && start >= 0)
        {
            ranges.emplace_back(start, i);
            start = -1;
        }
    }
    // A run that reaches the last byte has no zero after it to close it.
    if (start >= 0)
        ranges.emplace_back(start, n);
    return ranges;
}

juce::MemoryBlock UndoManager::currentEntryExtraLocked() const
{
    if (position < 0 || position >= history.size())
        return {};
    return history.getReference(position).extra;
}

void UndoManager::setState(void* newMemory, std::int32_t size)
{
    const juce::ScopedLock guard(lock);
    // Only the pointer is kept, so the caller's block has to outlive its use here. A null pointer
    // forces the size to 0.
    memory = static_cast<std::uint8_t*>(newMemory);
    memorySize = memory != nullptr ? std::max<std::int32_t>(size, 0) : 0;
    lastState = juce::MemoryBlock(memory, size_t(memorySize));
    // Read before the history is cleared below, since it comes from the entry at the current
    // position.
    currentExtra = getExtraState ? currentEntryExtraLocked() : juce::MemoryBlock();
    newestExtra = copyOf(currentExtra);
    history.clearQuick();
    history.minimiseStorageOverheads();
    position = -1;
    if (onChange)
        onChange();
    if (debugListing)
        listHistory();
}

void UndoManager::setExtraStateSource(std::function<juce::MemoryBlock()> source)
{
    const juce::ScopedLock guard(lock);
    getExtraState = std::move(source);
}

bool UndoManager::memoryDiffersLocked() const
{
    const auto common = std::min(lastState.getSize(), size_t(memorySize));
    // With no common bytes, as when no memory is set, the answer is false and no null pointer
    // reaches memcmp.
    return common > 0 && std::memcmp(lastState.getData(), memory, common) != 0;
}

void UndoManager::addSnapshot(bool isPresetLoad)
{
    const juce::ScopedLock guard(lock);
    if (blocked)
        return;
    // A replacement noted earlier marks this step as a load too. The note is used up here even if
    // no entry results.
    recordLocked(isPresetLoad || replaced);
    replaced = false;
    if (onChange)
        onChange();
}

bool UndoManager::recordLocked(bool isPresetLoad)
{
    // A snapshot that changes nothing (most state loads of the same sound) copies nothing either.
    if (!memoryDiffersLocked())
        return false;
    juce::MemoryBlock snapshot(memory, size_t(memorySize));
    auto delta = computeDelta(lastState, snapshot);
    if (delta.isEmpty())
        return false;
    // A new step after some undos discards what could be redone: with 5 entries and position 2,
    // entries 3 and 4 go.
    while (history.size() > position + 1)
        history.removeLast();
    Entry entry;
    entry.description = getDescription ? getDescription() : juce::String();
    entry.isPresetLoad = isPresetLoad;
    entry.delta = std::move(delta);
    // The entry takes the extra state from before the change; only afterwards does currentExtra
    // move on to the state fetched for the new snapshot.
    entry.extra = copyOf(currentExtra);
    auto newExtra = getExtraState ? getExtraState() : juce::MemoryBlock();
    lastState = std::move(snapshot);
    history.add(std::move(entry));
    position = history.size() - 1;
    newestExtra = copyOf(newExtra);
    currentExtra = std::move(newExtra);
    // Removing the oldest entry shifts the others down by one, so position follows: 101 entries at
    // position 100 become 100 at position 99.
    while (history.size() > maxEntries)
    {
        history.remove(0);
        --position;
    }
    if (debugListing)
        listHistory();
    return true;
}

void UndoManager::noteMemoryReplaced()
{
    const juce::ScopedLock guard(lock);
    replaced = true;
}

void UndoManager::recordChangesSinceRestore()
{
    const juce::ScopedLock guard(lock);
    if (recordLocked(false) && onChange)
        onChange();
}

void UndoManager::adoptMemory()
{
    const juce::ScopedLock guard(lock);
    // Moves the comparison base without making an entry, so the bytes now in memory no longer
    // count as a change.
    if (memory != nullptr && memorySize > 0)
        lastState = juce::MemoryBlock(memory, size_t(memorySize));
    replaced = false;
}

bool UndoManager::stepRestoresLoad(bool forward) const
{
    const juce::ScopedLock guard(lock);
    if (blocked)
        return false;
    // A change not recorded yet becomes the step an undo takes back (and leaves nothing to redo).
    if (memoryDiffersLocked())
        return !forward && replaced;
    // An undo takes back the entry at position, a redo applies the one after it. The range check
    // covers both ends of the history.
    const int k = forward ? position + 1 : position;
    return k >= 0 && k < history.size() && history.getReference(k).isPresetLoad;
}

bool UndoManager::undo()
{
    return step(false);
}

bool UndoManager::redo()
{
    return step(true);
}

bool UndoManager::step(bool forward)
{
    // Taken before the history's lock, which a load's own snapshot takes after it let go of what it holds.
    const auto hold = holdForStep ? holdForStep() : nullptr;
    if (holdForStep && hold == nullptr)
        return false;
    // Declared after the hold and therefore destroyed first: the lock is released before the hold
    // is.
    const juce::ScopedLock guard(lock);
    if (blocked)
        return false;
    // What changed since the last snapshot (a state load that made no step, an edit not recorded yet) becomes a
    // step first: a restore starts from the memory as it is, never from an older copy of it.
    const bool recorded = recordLocked(replaced);
    replaced = false;
    // Checked after recording on purpose. A fresh entry is the last one, so a redo is refused
    // here, while an undo goes on to take that entry back.
    if (forward ? position >= history.size() - 1 : position < 0)
    {
        // The step fails, but the history has grown by an entry and listeners still have to hear
        // of it.
        if (recorded && onChange)
            onChange();
        return false;
    }
    const int k = forward ? position + 1 : position;
    const auto& entry = history.getReference(k);
    const auto d = decompressDelta(entry.delta);
    const auto m = std::min(d.getSize(), lastState.getSize());
    // Built aside, so that lastState and the memory still hold the old bytes while onBeforeRestore
    // runs.
    juce::MemoryBlock restored(lastState);
    auto* r = static_cast<std::uint8_t*>(restored.getData());
    const auto* dd = static_cast<const std::uint8_t*>(d.getData());
    for (size_t i = 0; i < m; ++i)
        r[i] = forward ? std::uint8_t(r[i] + dd[i]) : std::uint8_t(r[i] - dd[i]);

    Info info;
    info.isPresetLoad = entry.isPresetLoad;
    info.changedRanges = findChangedRanges(d);
    info.previousExtra = copyOf(currentExtra);
    // An entry holds the extra state of the sound before it: a redo lands on the sound the next entry starts from.
    const auto* landed = &entry.extra;
    // Undoing entry 4 lands on the extra state stored in entry 4. Redoing it lands on the one in
    // entry 5, or on newestExtra when entry 4 is the last.
    if (forward)
        landed = k + 1 < history.size() ? &history.getReference(k + 1).extra : &newestExtra;
    info.restoredExtra = copyOf(*landed);
    // Moved before both callbacks, so a position read from inside them is already the new one.
    position += forward ? 1 : -1;
    if (onBeforeRestore)
        onBeforeRestore(info);
    lastState = std::move(restored);
    if (const auto n = std::min(lastState.getSize(), size_t(memorySize)); memory != nullptr && n > 0)
        std::memcpy(memory, lastState.getData(), n);
    currentExtra = copyOf(info.restoredExtra);
    if (onAfterRestore)
        onAfterRestore(info);
    if (onChange)
        onChange();
    if (debugListing)
        listHistory();
    return true;
}

bool UndoManager::canUndo() const
{
    const juce::ScopedLock guard(lock);
    return position >= 0;
}

bool UndoManager::canRedo() const
{
    const juce::ScopedLock guard(lock);
    // An empty history has position -1 and size 0, and -1 < -1 is false.
    return position < history.size() - 1;
}

void UndoManager::setBlocked(bool shouldBlock)
{
    // Blocking stops snapshots, undo and redo, but not recordChangesSinceRestore or adoptMemory,
    // which are meant to work during a block.
    const juce::ScopedLock guard(lock);
    blocked = shouldBlock;
}

bool UndoManager::isBlocked() const
{
    const juce::ScopedLock guard(lock);
    return blocked;
}

bool UndoManager::contains(const void* address) const noexcept
{
    const auto* a = static_cast<const std::uint8_t*>(address);
    // The end is exclusive: the address just past the last byte is not contained.
    return memory != nullptr && a >= memory && a < memory + memorySize;
}

juce::MemoryBlock UndoManager::getCurrentEntryExtra() const
{
    const juce::ScopedLock guard(lock);
    return currentEntryExtraLocked();
}

juce::MemoryBlock UndoManager::getCurrentExtra() const
{
    const juce::ScopedLock guard(lock);
    return copyOf(currentExtra);
}

int UndoManager::getNumEntries() const
{
    const juce::ScopedLock guard(lock);
    return history.size();
}

int UndoManager::getPosition() const
{
    const juce::ScopedLock guard(lock);
    return position;
}

// Writes to standard error, with ">" at the current position and "P" for loads. Its callers
// already hold the lock.
void UndoManager::listHistory() const
{
    for (int i = 0; i < history.size(); ++i)
    {
        const auto& e = history.getReference(i);
        std::cerr << "UM " << (i == position ? "> " : "  ") << (e.isPresetLoad ? " P " : "   ")
                  << e.description.toStdString() << '\n';
    }
}
} // namespace Tarq
