// The header's undo and redo and their commands around the preset thread: refused while it loads, a step that
// puts back a whole sound freezes the pages until it is applied, and undo after a host's state load returns to
// the sound before it.
#include "GuiTestSupport.h"

#include "dsp/effects/FXId.h"
#include "engine/FxGroupApply.h"
#include "engine/OSHelpersFX.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorCommands.h"
#include "gui/pages/librarian/GUI_LibResults.h"
#include "support/MainChainSounds.h"
#include "tests/engine/HeldSampleLoaders.h"
#include "tests/gui/EditorLibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Tarq;

namespace
{
// Two sounds apart in every structure of the main chain, and an edit of the first.
const test::MainChainSound kA{90, "hall", 5, true}, kB{30, "singularity", 12, false}, kEdited{91, "nuclear", 5, true};

class HeaderUndo : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        for (const auto& [name, sound] : {std::pair{"LD A", kA}, std::pair{"LD B", kB}})
        {
            auto p = std::make_unique<OrvelAudioProcessor>(true);
            auto& e = p->getEngine();
            copyStringZeroed(e.preset.properties.name, name, 64);
            test::writeMainChain(e.preset, sound);
            e.updateFromPreset();
            fileOf(name).getParentDirectory().createDirectory();
            ASSERT_TRUE(e.saveFXP(fileOf(name)));
        }
    }

    juce::File fileOf(const juce::String& name) { return presets().getChildFile("Leads").getChildFile(name + ".fxp"); }
    test::MainChainSound recorded() { return test::recordedMainChain(engine().preset); }

    // As the librarian loads: the pages freeze, the preset thread applies the file.
    void load(const juce::String& name)
    {
        front().loadPresetFile(fileOf(name));
        settle();
    }

    // Until the preset thread has done what it was given and the editor has taken its messages.
    void settle()
    {
        ASSERT_TRUE(GuiTest::runUntil([&] { return !io().isBusy() && !engine().undoManager.isBlocked(); }, 20000));
        GuiTest::pump(20);
    }

    // The user's edit of the first sound: the reverb's kind through its panel's engine entry, the level by hand.
    void editA()
    {
        test::writeMainChain(engine().preset, kEdited);
        OSHelpers::FX::applyFxGroupReverb(engine(), kMainFxGroup);
        editor->takeUndoSnapshotNow();
    }

    // A click on an offered button, delivered as the loop delivers it. (A change not recorded yet becomes a step
    // first, which the click takes back: the history then grows instead of moving.)
    void click(juce::Button& button)
    {
        auto& history = engine().undoManager;
        const int position = history.getPosition(), entries = history.getNumEntries();
        ASSERT_TRUE(button.isEnabled());
        button.triggerClick();
        ASSERT_TRUE(GuiTest::runUntil(
            [&] { return history.getPosition() != position || history.getNumEntries() != entries; }));
    }

    // The command the undo and redo keys run.
    void command(bool redo)
    {
        editor->perform(juce::ApplicationCommandTarget::InvocationInfo(redo ? EditorCommands::redo : EditorCommands::undo));
    }

    // A step through the header's button or the command, and what the preset thread does for it.
    void step(bool redo, bool button)
    {
        header().tick();
        if (button)
            click(redo ? header().getRedoButton() : header().getUndoButton());
        else
            command(redo);
        settle();
    }

    void expectInstalled(const test::MainChainSound& sound, const char* when)
    {
        EXPECT_EQ(recorded(), sound) << when << ": records " << test::describe(recorded());
        EXPECT_EQ(test::mainChainDiffers(engine()), "") << when;
    }
};
} // namespace

// The editor and the preset thread at once.
class HeaderUndoThreaded : public HeaderUndo
{
};

TEST_F(HeaderUndoThreaded, StepsWaitForTheLoadsAndAWholeSoundStepFreezesThePages)
{
    load("LD A");
    editA();
    load("LD B");
    const int position = engine().undoManager.getPosition();

    // A load that cannot begin yet keeps the preset thread at its job: neither buttons nor commands step.
    std::atomic<bool> held{false}, release{false};
    std::thread host([&] {
        const auto loads = engine().lockStateLoads();
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    command(false);
    EXPECT_EQ(engine().undoManager.getPosition(), position) << "a state load holds the records: refused";
    front().loadPresetFile(fileOf("LD A"));
    header().tick();
    EXPECT_FALSE(header().getUndoButton().isEnabled());
    EXPECT_FALSE(header().getRedoButton().isEnabled());
    header().getUndoButton().triggerClick();
    GuiTest::pump(10);
    command(false);
    command(true);
    EXPECT_EQ(engine().undoManager.getPosition(), position) << "the preset thread has a job: refused";
    release = true;
    host.join();
    settle();
    expectInstalled(kA, "after the load");
    header().tick();
    EXPECT_TRUE(header().getUndoButton().isEnabled()) << "offered again once the preset thread is idle";

    // Back over the load: the preset thread applies the sound before it, under a picture of the pages as they were.
    command(false);
    EXPECT_TRUE(front().getLoadingOverlay().isShowingSnapshot()) << "frozen from the step on";
    settle();
    EXPECT_FALSE(front().getLoadingOverlay().isShowingSnapshot());
    expectInstalled(kB, "after the undo");
    header().tick();
    click(header().getRedoButton());
    settle();
    EXPECT_FALSE(front().getLoadingOverlay().isShowingSnapshot());
    expectInstalled(kA, "after the redo");

    // An edit's step puts back its own bytes: nothing freezes.
    command(false);
    settle();
    command(false);
    settle();
    expectInstalled(kEdited, "after two undos");
    command(false);
    EXPECT_FALSE(front().getLoadingOverlay().isShowingSnapshot()) << "an edit's step";
    settle();
    expectInstalled(kA, "after undoing the edit");
}

// A host's state load (its own call, or one that makes no step, as the init sound does): undo puts back the sound
// before it as the user left it, whole, and redo the host's again.
TEST_F(HeaderUndoThreaded, UndoAfterAHostsStateLoadPutsBackTheSoundBeforeIt)
{
    load("LD B");
    const auto b = test::presetChunk(engine());
    ASSERT_FALSE(b.isEmpty());
    for (const bool hostCall : {true, false})
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE(juce::String(hostCall ? "setStateInformation" : "setChunk") + " round " + juce::String(round));
            load("LD A");
            editA();
            if (hostCall)
                processor->setStateInformation(b.getData(), int(b.getSize()));
            else
                ASSERT_EQ(engine().setChunk(b.getData(), int(b.getSize()), true), int(b.getSize()));
            GuiTest::pump(20);
            ASSERT_EQ(recorded(), kB);

            const bool button = round % 2 == 0;
            step(false, button);
            expectInstalled(kEdited, "after the undo");
            step(true, button);
            expectInstalled(kB, "after the redo");
        }
}

// A host's load on its own thread holds the records for as long as its sample loads: the snapshot an edit made
// meanwhile asks for waits for it, never reading what the load writes, and records the edit, which the load made
// after its own, as a step of its own. And while the host loads sound after sound the snapshots go on around them.
TEST_F(HeaderUndoThreaded, AnEditsSnapshotDuringAHostsLoadWaitsForItAndIsAStepOfItsOwn)
{
    constexpr int kHeldSlot = 3;
    load("LD B");
    // The host's sound: B with a layer that plays a sample, so that its load waits for the sample's loader.
    auto& sound = engine().preset;
    sound.layers[1] = sound.layers[0];
    sound.layers[1].sourceOsc.oscillators[kHeldSlot] = 1;
    sound.osc[kHeldSlot].type = kOscSample;
    copyStringZeroed(sound.oscNames[kHeldSlot].name, "Rom5/Piano", i32(sizeof sound.oscNames[kHeldSlot].name));
    const auto state = test::presetChunk(engine());
    load("LD A");
    const auto soundA = test::presetChunk(engine());

    test::HeldSampleLoaders held;
    auto* const loaders = engine().sampleLoaders;
    auto readSample = engine().readSampleFile;
    engine().sampleLoaders = &held;
    engine().readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return true; };
    const juce::ScopeGuard restore{[&]
                                   {
                                       engine().sampleLoaders = loaders;
                                       engine().readSampleFile = readSample;
                                   }};
    auto& history = engine().undoManager;
    const int position = history.getPosition(), entries = history.getNumEntries();
    const auto boosted = [&] { return OSHelpers::FX::isInChain(engine().preset.mainFxGroup().chain, FXId::kBoost); };
    std::thread host([&] { processor->setCurrentProgramStateInformation(state.getData(), int(state.getSize())); });
    ASSERT_TRUE(held.started.wait(10000));
    // A boost added meanwhile, through the engine's entry the routing page uses: left to the load, its snapshot
    // asked for.
    EXPECT_EQ(OSHelpers::FX::addNewEffect(engine(), kMainFxGroup, FXId::kBoost, -1, -1), OSHelpers::FX::kLeftToLoad);
    editor->scheduleUndoSnapshot(false);
    GuiTest::pump(300);
    EXPECT_EQ(history.getNumEntries(), entries) << "no snapshot while the load holds the records";
    EXPECT_EQ(history.getPosition(), position);
    EXPECT_TRUE(editor->isUndoSnapshotPending()) << "tried again later";
    held.release.signal();
    host.join();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    EXPECT_TRUE(boosted());
    EXPECT_EQ(history.getPosition(), position + 2) << "the load's step, then the edit's";
    step(false, true);
    EXPECT_FALSE(boosted()) << "the undo takes back the edit alone";
    expectInstalled(kB, "after the undo");

    // The host loads sound after sound while the user goes on editing.
    std::atomic<bool> done{false};
    std::thread loads(
        [&]
        {
            for (int n = 0; n < 8; ++n)
            {
                const auto& next = n % 2 == 0 ? soundA : state;
                processor->setCurrentProgramStateInformation(next.getData(), int(next.getSize()));
            }
            done = true;
        });
    while (!done)
    {
        editor->scheduleUndoSnapshot(false);
        GuiTest::pump(10);
    }
    loads.join();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }));
    expectInstalled(kB, "after the host's last load");
}

// The editor closed during a step that puts back a whole sound, before it has heard that the preset thread applied
// it: the job itself opens the history again, so the next editor records an edit and its undo takes it back.
TEST_F(HeaderUndoThreaded, AnEditorClosedDuringAWholeSoundStepLeavesTheHistoryToTheNextOne)
{
    load("LD A");
    load("LD B");
    header().tick();
    // The undo key takes back the load; the window closes once the preset thread has rewritten the records (the
    // pages read them as they go) and before the loop delivers the job's messages.
    command(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (io().isBusy() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(io().isBusy());
    window->content.removeChildComponent(editor.get());
    processor->editorBeingDeleted(editor.get());
    editor.reset();
    GuiTest::pump(20);
    expectInstalled(kA, "after the undo, with no editor");

    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    window->content.addAndMakeVisible(*editor);
    GuiTest::pump(50);
    const int position = engine().undoManager.getPosition();
    editA();
    EXPECT_EQ(engine().undoManager.getPosition(), position + 1) << "the new editor's edit is recorded";
    expectInstalled(kEdited, "after the edit");
    step(false, true);
    expectInstalled(kA, "after its undo");
    header().tick();
    EXPECT_TRUE(header().getRedoButton().isEnabled());
}

// Two sounds loaded from the librarian and the second load undone, redone and undone: the librarian highlights the
// sound that plays (and the preset path names its file), and so does the instance started again from its state.
TEST_F(HeaderUndo, AnUndoneLoadLeavesTheSoundThatPlaysHighlightedAlsoAfterARestart)
{
    const auto idOf = [](const juce::String& name) { return getStringHash("dir/Leads/" + name); };
    const auto pick = [&](const juce::String& name)
    {
        auto& table = librarian().getResultTable();
        const int row = librarian().indexOfResult({"dir/Leads/" + name, 0});
        ASSERT_GE(row, 0) << name;
        table.cellClicked(row, GUI_LibResults::nameColumn, GuiTest::mouseAt(table, {5, 5}));
        table.cellDoubleClicked(row, GUI_LibResults::nameColumn, GuiTest::mouseAt(table, {5, 5}));
        settle();
        ASSERT_EQ(loadedName(), name);
    };
    pick("LD A");
    pick("LD B");
    ASSERT_EQ(librarian().getSelectedPresetId(), idOf("LD B"));
    step(false, true);
    expectInstalled(kA, "after the undo");
    EXPECT_EQ(librarian().getSelectedPresetId(), idOf("LD A")) << "the undone-to sound";
    EXPECT_EQ(io().getPresetPath(), fileOf("LD A").getFullPathName());
    step(true, true);
    expectInstalled(kB, "after the redo");
    EXPECT_EQ(librarian().getSelectedPresetId(), idOf("LD B")) << "the redone sound";
    EXPECT_EQ(io().getPresetPath(), fileOf("LD B").getFullPathName());
    step(false, true);

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    closeInstance();
    openInstance(&state);
    expectInstalled(kA, "after the restart");
    EXPECT_EQ(librarian().getSelectedPresetId(), idOf("LD A")) << "after the restart";
}
