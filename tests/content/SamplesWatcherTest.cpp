/*
 * Drives a sample watcher by hand: file changes go in through fileChanged, timerCallback acts on
 * what has gathered, and the results are read back from recording engines, the log and the lists
 * of pending samples. The later tests let a real folder change arrive and join two full processors
 * to one shared watcher. Engines are handed over as plain pointers, so each fake is removed before
 * its test ends.
 */
#include "content/samples/SamplesWatcher.h"
#include "LogCapture.h"
#include "foundation/TextUtilities.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
// The index in names is the slot number. Reloads are kept as "slot:name", so a test sees both
// which slot was reloaded and how the name was spelled.
struct FakeEngine : SamplesWatcher::Engine
{
    // A slot past the end of names reads as empty, so a fake needs entries only up to the last
    // slot it uses.
    juce::String getSlotSampleName(int slot) override { return slot < names.size() ? names[slot] : juce::String(); }
    void reloadSlot(int slot, const juce::String& name) override { reloads.add(juce::String(slot) + ":" + name); }
    void sendActionMessage(const juce::String& m) override { messages.add(m); }
    juce::StringArray getSampleFolderList() override { return {"OSC", "User Samples", "Piano", "Strings"}; }
    juce::StringArray names, reloads, messages;
};
} // namespace

TEST(SamplesWatcher, ChangedUserSamplesReloadEveryOscillatorThatPlaysThem)
{
    SamplesWatcher watcher;
    FakeEngine a, b;
    // Slot 1 differs from the folder only in case and must still match, while slot 2 shares just
    // the parent folder and must not. The reload passes the spelling on disk, giving
    // "1:Keys/Bass".
    a.names = {"", "keys/bass", "Keys/Other"};
    b.names = {"Keys/Bass"};
    watcher.addEngine(&a, nullptr);
    watcher.addEngine(&b, nullptr);
    watcher.setActive(true, false);
    watcher.timerCallback(); // the start-up rescan
    const auto root = scratchFolder("watch-samples");
    const auto bass = root.getChildFile("Keys/Bass/Bass.sample");
    LogCapture log;
    // Ten updates send ten messages but leave one pending name, hence one reload for each matching
    // slot.
    for (int i = 0; i < 10; ++i)
        watcher.fileChanged(bass, FileSystemWatcher::fileUpdated);
    watcher.fileChanged(root.getChildFile("Keys/Bass/notes.txt"), FileSystemWatcher::fileUpdated);
    EXPECT_EQ(juce::StringArray{"Keys/Bass"}, watcher.getChangedSamples());
    EXPECT_EQ(10, a.messages.size());
    watcher.timerCallback();
    EXPECT_EQ(juce::StringArray{"1:Keys/Bass"}, a.reloads);
    EXPECT_EQ(juce::StringArray{"0:Keys/Bass"}, b.reloads);
    EXPECT_TRUE(b.messages.contains("ovsSampleChanged:Keys/Bass"));
    EXPECT_EQ(2, log.count("Sample changed on disk: Keys/Bass"));

    watcher.ignoreChangesFor(bass, 5.0);
    watcher.fileChanged(bass, FileSystemWatcher::fileUpdated);
    EXPECT_TRUE(watcher.getChangedSamples().isEmpty());
    // The fakes are declared after the watcher and so die before it; removing them here keeps it
    // from holding dead pointers.
    watcher.removeEngine(&a);
    watcher.removeEngine(&b);
}

TEST(SamplesWatcher, SourceAudioQueuesItsPackForCompiling)
{
    SamplesWatcher watcher;
    FakeEngine engine;
    watcher.addEngine(&engine, nullptr);
    std::atomic<int> compiled{0};
    juce::StringArray asked;
    // The second callback answers true for Piano alone, so one compile is expected however many
    // folders are asked about.
    watcher.setCompiler([&](const juce::String&, const std::atomic<bool>&) { return ++compiled; },
                        [&](const juce::String& name) {
                            asked.add(name);
                            return name == "Piano";
                        });
    watcher.setActive(true, true);
    const auto root = scratchFolder("watch-compile").getChildFile("Samples");
    watcher.fileChanged(root.getChildFile("Piano/wav/C4.wav"), FileSystemWatcher::fileUpdated);
    watcher.fileChanged(root.getChildFile("Piano/wav/Soft/C4.wav"), FileSystemWatcher::fileUpdated);
    watcher.fileChanged(root.getChildFile("Piano/wav/readme.txt"), FileSystemWatcher::fileUpdated);
    // A file directly in wav gives pack and file name, Piano/C4; one in a subfolder gives pack and
    // subfolder, Piano/Soft. The text file adds nothing.
    EXPECT_EQ((juce::StringArray{"Piano/C4", "Piano/Soft"}), watcher.getChangedSamples());
    EXPECT_EQ(juce::StringArray{"Piano"}, watcher.getSamplesToCompile());
    EXPECT_EQ(3, engine.messages.size());
    watcher.timerCallback();
    EXPECT_FALSE(asked.contains("OSC"));
    EXPECT_FALSE(asked.contains("User Samples"));
    EXPECT_TRUE(asked.contains("Strings"));
    EXPECT_TRUE(pumpUntil([&] { return compiled.load() == 1; }));
    watcher.removeEngine(&engine);
}

// The file-system watcher is shared by all instances: one closing must not stop the others' reloads.
TEST(SamplesWatcher, OneEngineLeavingKeepsTheOthersWatched)
{
    FileSystemWatcher first, second;
    const auto root = scratchFolder("watch-leave");
    // Made before watching starts, so that writing Pad.sample is the change to be noticed.
    root.getChildFile("Keys/Pad").createDirectory();
    second.addFolder(root);
    SamplesWatcher watcher;
    FakeEngine a, b;
    watcher.addEngine(&b, &second);
    watcher.addEngine(&a, &first);
    watcher.setActive(true, false);
    watcher.removeEngine(&a);
    root.getChildFile("Keys/Pad/Pad.sample").replaceWithText("x");
    // The notice arrives on its own time, so the test polls for it instead of calling fileChanged.
    EXPECT_TRUE(pumpUntil([&] { return b.messages.contains("ovsFolderChanged"); }));
    watcher.removeEngine(&b);
}

#include "engine/samples/OSSamplesWatcherClient.h"
#include "engine/OrvelAudioProcessor.h"

// Two instances share the watcher; closing one leaves the other's oscillators reloading.
TEST(SamplesWatcher, EnginesJoinAndLeaveTheSharedWatcher)
{
    const ScopedHome home("watch-engines");
    auto first = std::make_unique<OrvelAudioProcessor>();
    auto second = std::make_unique<OrvelAudioProcessor>();
    // Every engine joins by itself when it is made.
    ASSERT_NE(first->getEngine().samplesWatcherClient, nullptr);
    ASSERT_NE(second->getEngine().samplesWatcherClient, nullptr);
    auto& b = *second->getEngine().samplesWatcherClient;
    copyStringZeroed(second->getEngine().currentPreset->oscNames[5].name, "Keys/Bass", 128);
    EXPECT_EQ("Keys/Bass", b.getSlotSampleName(5));
    first.reset();
    auto shared = SamplesWatcher::getShared();
    shared->fileChanged(scratchFolder("watch-engines").getChildFile("Keys/Bass/Bass.sample"),
                        FileSystemWatcher::fileUpdated);
    LogCapture log;
    shared->timerCallback();
    // One line, from slot 5 of the remaining processor.
    EXPECT_EQ(1, log.count("Sample changed on disk: Keys/Bass"));
}
