/*
 * Drives AsyncPresetIO against a fake target and checks the action messages it sends, their order,
 * and the files it leaves. A request is accepted or refused at once; the test then pumps messages
 * until the expected number of "hideProgress" has come, since that message ends each job. The fake
 * can hold a load at an event, which keeps a job in progress while the test makes a second request
 * or an undo. Message lists and counts add up over a test unless it clears them, so later steps
 * wait for a higher count.
 */
#include "engine/AsyncPresetIO.h"
#include "foundation/ProcessValues.h"
#include "foundation/UndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Tarq;

namespace
{
// Stands in for the engine: it counts and records what AsyncPresetIO asks of it, and its flags
// decide which operations fail. The flags and the lists are plain members, so a test sets or reads
// them while no job is running.
struct FakeTarget : AsyncPresetIO::Target
{
    // Manual reset: once signalled it stays so, and a test must reset it before the load it wants
    // held.
    juce::WaitableEvent release {true};
    // A held load waits for the release, or 20 s: then it says so, for a caller that waited for it all that time.
    std::atomic<bool> holdLoads {false}, heldToItsEnd {false};
    std::atomic<int> loads {0}, reloads {0};
    juce::StringArray loaded;
    bool loadSucceeds = true, saveSucceeds = true;
    UndoManager* undo = nullptr;
    juce::Array<juce::File> previews;

    bool loadPresetFile(const juce::File& f) override
    {
        // The wait is reached only with holdLoads set, and returns false only when the 20 s run
        // out.
        if (holdLoads && !release.wait(20000))
            heldToItsEnd = true;
        ++loads;
        loaded.add(f.getFileName());
        // The load's own step, as the engine takes it before letting go of the load.
        if (undo != nullptr)
            undo->addSnapshot(true);
        return loadSucceeds;
    }
    bool loadPresetData(const juce::MemoryBlock&) override { return loadSucceeds; }
    // With saveSucceeds false the && stops before the write, so a failed save leaves the file on
    // disk as it was.
    bool savePresetFile(const juce::File& f) override { return saveSucceeds && f.replaceWithText("preset"); }
    bool saveBankFile(const juce::File& f) override { return savePresetFile(f); }
    void reloadCurrentState() override { ++reloads; }
    bool canRenderPreviews() override { return true; }
    void renderPreview(const juce::File&, const juce::File& preview) override
    {
        // Writes a real file, because the save test looks for the preview on disk.
        preview.replaceWithText("ogg");
        previews.add(preview);
    }
};
} // namespace

TEST(AsyncPresetIOThreaded, LoadProtocolAndDroppedSecondRequest)
{
    FakeTarget target;
    AsyncPresetIO io(target);
    test::ActionMessages messages;
    io.addActionListener(&messages);
    target.holdLoads = true;
    target.release.reset();
    const auto folder = test::scratchFolder("async-load");
    // The hold keeps this load in progress, so the two requests after it are certain to meet a
    // busy object. Both are dropped, not queued: target.loaded holds First.fxp alone at the end.
    ASSERT_TRUE(io.loadPresetAsync(folder.getChildFile("First.fxp").getFullPathName()));
    EXPECT_FALSE(io.loadPresetAsync(folder.getChildFile("Second.fxp").getFullPathName()));
    EXPECT_FALSE(io.savePresetAsync(folder.getChildFile("Third.fxp").getFullPathName()));
    target.release.signal();
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 1; }));
    EXPECT_EQ(messages.list, (juce::StringArray {"showProgress", "presetLoaded", "hideProgress"}));
    EXPECT_EQ(target.loaded, juce::StringArray {"First.fxp"});
    EXPECT_EQ(io.getPresetPath(), folder.getChildFile("First.fxp").getFullPathName());
    EXPECT_EQ(io.getRelativePresetPath(), "async-load/First.fxp");

    target.holdLoads = false;
    target.loadSucceeds = false;
    messages.list.clear();
    // Runs the load on this thread, but the messages still arrive through the message loop, hence
    // the pump after it.
    io.loadPresetNow(folder.getChildFile("Broken.fxp").getFullPathName());
    test::pumpUntil([&] { return messages.count("hideProgress") == 1; });
    // A refused load presents no "presetLoaded"; it says which preset and why, for the editor to tell the user.
    ASSERT_EQ(messages.list.size(), 3) << messages.list.joinIntoString(", ");
    EXPECT_EQ(messages.list[0], "showProgress");
    EXPECT_TRUE(messages.list[1].startsWith("preset_load_error:Broken|")) << messages.list[1];
    EXPECT_EQ(messages.list[2], "hideProgress");
    io.removeActionListener(&messages);
}

TEST(AsyncPresetIOThreaded, UndoDuringALoadIsQueuedNotWaitedFor)
{
    std::vector<std::uint8_t> state(4096, 0);
    UndoManager undo;
    undo.setState(state.data(), int(state.size()));
    FakeTarget target;
    target.undo = &undo;
    AsyncPresetIO io(target);
    // Restoring a state only asks for a job here. With the load still running, that job has to
    // line up behind it.
    undo.onAfterRestore = [&](const UndoManager::Info&) { io.applyUndoAsync(); };
    test::ActionMessages messages;
    io.addActionListener(&messages);
    state[1] = 1;
    // Records the changed byte as a step, so the undo below has an earlier state to go back to.
    undo.addSnapshot(false);

    target.holdLoads = true;
    target.release.reset();
    ASSERT_TRUE(io.loadPresetAsync(test::scratchFolder("async-undo").getChildFile("Load.fxp").getFullPathName()));
    // Gives the load's thread time to enter the target and stop at the event before the undo is
    // made.
    juce::Thread::sleep(50);
    // The load waits inside the target; its snapshot at the end needs the undo lock held here.
    undo.undo();
    EXPECT_FALSE(target.heldToItsEnd) << "undo waited for the held load";
    target.release.signal();
    // Two jobs, two "hideProgress": the first three messages below are the load's, the last four
    // the undo's.
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 2; }));
    EXPECT_EQ(target.reloads, 1);
    EXPECT_EQ(messages.list, (juce::StringArray {"showProgress", "presetLoaded", "hideProgress", "showProgress",
                                                 "presetLoaded", "undoFinished", "hideProgress"}));
    EXPECT_FALSE(io.isBusy());
    io.removeActionListener(&messages);
}

TEST(AsyncPresetIO, SavesReportByFolderAndWritePreviews)
{
    const auto user = test::scratchFolder("async-save");
    // A global setting: userPresetFolder() below is read after it, and the last line of the test
    // puts it back to empty for the tests that follow.
    setUserFolder(user);
    FakeTarget target;
    AsyncPresetIO io(target);
    test::ActionMessages messages;
    io.addActionListener(&messages);
    const auto userPreset = AsyncPresetIO::userPresetFolder().getChildFile("Mine/PD My Pad.fxp");
    userPreset.getParentDirectory().createDirectory();
    ASSERT_TRUE(io.savePresetAsync(userPreset.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 1; }));
    EXPECT_TRUE(messages.list.contains("preset_save_success:PD My Pad"));
    // Checked with no further wait, so the preview must be written before "hideProgress" is sent.
    // In the user preset folder it lies beside the preset.
    EXPECT_TRUE(userPreset.withFileExtension(".ogg").existsAsFile());

    // Outside the user preset folder the success message has another prefix, and the preview goes
    // into a ".previews" folder with ".nksf.ogg" after the name.
    const auto elsewhere = user.getChildFile("XP Pack/LD Lead.fxp");
    elsewhere.getParentDirectory().createDirectory();
    ASSERT_TRUE(io.saveBankAsync(elsewhere.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 2; }));
    EXPECT_TRUE(messages.list.contains("exp_preset_save_success:LD Lead"));
    ASSERT_EQ(target.previews.size(), 2);
    EXPECT_EQ(target.previews[1].getFileName(), "LD Lead.nksf.ogg");
    EXPECT_EQ(target.previews[1].getParentDirectory().getFileName(), ".previews");

    target.saveSucceeds = false;
    ASSERT_TRUE(io.savePresetAsync(userPreset.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 3; }));
    // The list still holds the earlier saves, so the error is looked for from the end: last but
    // one, just before the closing "hideProgress".
    EXPECT_EQ(messages.list[messages.list.size() - 2], "preset_save_error:PD My Pad");
    EXPECT_EQ(messages.list[0], "showProgress");
    io.removeActionListener(&messages);
    setUserFolder({});
}
