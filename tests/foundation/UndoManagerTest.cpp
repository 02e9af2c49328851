/*
 * Exercises an undo history that watches a caller-owned block of memory and writes restored states
 * straight back into it. A test edits the bytes, calls addSnapshot to record the difference from
 * the last known state, then steps with undo and redo and compares the bytes. The fixture hands
 * the block over once through setState and logs the change, before-restore and after-restore
 * callbacks.
 */
#include "foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tarq;

namespace
{
struct Fixture
{
    // Undo and redo write through the pointer given to setState, so this vector must not be
    // resized or reallocated during a test. It is declared before the manager and therefore
    // outlives it.
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(1095156, 0);
    UndoManager undo;
    int changes = 0;
    std::vector<UndoManager::Info> before, after;

    Fixture()
    {
        // The callbacks capture this, so a Fixture has to stay where it was built and must not be
        // copied.
        undo.onChange = [this] { ++changes; };
        undo.onBeforeRestore = [this](const UndoManager::Info& i) { before.push_back(i); };
        undo.onAfterRestore = [this](const UndoManager::Info& i) { after.push_back(i); };
        undo.setState(memory.data(), int(memory.size()));
        // Cleared after setState so that tests count just their own notifications.
        changes = 0;
    }
};
} // namespace

TEST(UndoManager, UnchangedSnapshotAddsNothingButNotifies)
{
    Fixture f;
    f.undo.addSnapshot(false);
    EXPECT_FALSE(f.undo.canUndo());
    EXPECT_EQ(f.undo.getNumEntries(), 0);
    EXPECT_EQ(f.changes, 1);
    f.undo.undo();
    EXPECT_EQ(f.changes, 1) << "undo at the start does nothing, not even notify";
}

TEST(UndoManager, HundredStepsOfHistoryAndExactRestore)
{
    Fixture f;
    // Snapshot i sets byte i * 1000 to i, so any step can be recognised by its highest set byte.
    // The 101 snapshots exceed the limit of 100 entries by one, which drops the oldest step.
    for (int i = 1; i <= 101; ++i)
    {
        f.memory[size_t(i) * 1000] = std::uint8_t(i);
        f.undo.addSnapshot(false);
    }
    EXPECT_EQ(f.undo.getNumEntries(), 100);
    // The position is the zero-based index of the newest applied entry, so 100 entries give 99.
    EXPECT_EQ(f.undo.getPosition(), 99);
    const auto newest = f.memory;
    for (int i = 0; i < 100; ++i)
        f.undo.undo();
    EXPECT_FALSE(f.undo.canUndo());
    // The first snapshot's state: only byte 1000 set; the state given to setState is gone.
    EXPECT_EQ(f.memory[1000], 1);
    EXPECT_EQ(f.memory[2000], 0);
    const auto changes = f.changes;
    f.undo.undo();
    EXPECT_EQ(f.changes, changes);
    for (int i = 0; i < 100; ++i)
        f.undo.redo();
    EXPECT_EQ(f.memory, newest);
    EXPECT_FALSE(f.undo.canRedo());
}

TEST(UndoManager, DeltasAreCompressedAndWrappedBytesRestoreExactly)
{
    Fixture f;
    f.memory[5] = 0xFF;
    f.undo.addSnapshot(false);
    // 0x01 - 0xFF is 2 modulo 256, and taking 2 from 0x01 wraps back to 0xFF.
    f.memory[5] = 0x01; // difference wraps modulo 256
    // This is the last byte of the block, so an off-by-one at the end of the delta would show.
    f.memory[1095155] = 0x80;
    f.undo.addSnapshot(true);
    f.undo.undo();
    EXPECT_EQ(f.memory[5], 0xFF);
    EXPECT_EQ(f.memory[1095155], 0);
    // Checked before the redo below, which may log further callbacks.
    ASSERT_EQ(f.before.size(), 1u);
    EXPECT_TRUE(f.before[0].isPresetLoad);
    EXPECT_EQ(f.after.size(), 1u);
    f.undo.redo();
    EXPECT_EQ(f.memory[5], 0x01);
    EXPECT_EQ(f.memory[1095155], 0x80);

    const auto delta = UndoManager::computeDelta(juce::MemoryBlock(1095156, true), juce::MemoryBlock(f.memory.data(), f.memory.size()));
    EXPECT_LT(delta.getSize(), 4096u) << "a sparse change of a megabyte compresses to little";
    EXPECT_EQ(UndoManager::decompressDelta(delta).getSize(), f.memory.size());
}

TEST(UndoManager, ChangedRangesAndNewSnapshotDropsRedo)
{
    Fixture f;
    for (int i = 10; i < 20; ++i)
        f.memory[size_t(i)] = 3;
    f.memory[40] = 9;
    f.undo.addSnapshot(false);
    f.undo.undo();
    ASSERT_EQ(f.after.size(), 1u);
    // Ranges are half-open and neighbouring changed bytes are merged: bytes 10 to 19 give {10,
    // 20}, the lone byte 40 gives {40, 41}.
    const std::vector<std::pair<int, int>> expected {{10, 20}, {40, 41}};
    EXPECT_EQ(f.after[0].changedRanges, expected);
    EXPECT_TRUE(f.undo.canRedo());
    f.memory[0] = 1;
    f.undo.addSnapshot(false);
    EXPECT_FALSE(f.undo.canRedo());
    // The undone entry is replaced by the new one, so the count stays at 1 instead of growing to
    // 2.
    EXPECT_EQ(f.undo.getNumEntries(), 1);
}

TEST(UndoManager, BlockingAndExtraStates)
{
    Fixture f;
    int extraCounter = 0;
    f.undo.getExtraState = [&] {
        ++extraCounter;
        return juce::MemoryBlock(&extraCounter, sizeof(extraCounter));
    };
    f.undo.getDescription = [] { return juce::String("Init"); };
    f.memory[1] = 1;
    f.undo.addSnapshot(false);
    f.memory[1] = 2;
    f.undo.addSnapshot(false);
    EXPECT_EQ(f.undo.getCurrentEntryExtra().getSize(), sizeof(int)) << "entry 1 holds the extra state of entry 0";

    // A preset-load restore blocks the manager from inside its own callback (recursive lock).
    f.undo.onBeforeRestore = [&](const UndoManager::Info&) { f.undo.setBlocked(true); };
    f.undo.undo();
    EXPECT_TRUE(f.undo.isBlocked());
    // Blocking from the callback stops later calls, but the undo already under way still finishes
    // its restore.
    EXPECT_EQ(f.memory[1], 1);
    const int changes = f.changes;
    f.memory[1] = 7;
    f.undo.addSnapshot(false);
    f.undo.undo();
    f.undo.redo();
    EXPECT_EQ(f.changes, changes) << "blocked calls return at once";
    EXPECT_EQ(f.memory[1], 7);
    f.undo.setBlocked(false);
    // The watched range is half-open: the last byte belongs to it, the address one past the end
    // does not.
    EXPECT_TRUE(f.undo.contains(&f.memory[1095155]));
    EXPECT_FALSE(f.undo.contains(f.memory.data() + f.memory.size()));
}
