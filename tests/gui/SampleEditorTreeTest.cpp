// The sample editor's tree of user samples and their audio files, driven through its rows as a user drives
// them: what it lists and in which order, loading a sample or a source file into the edited oscillator,
// renaming and deleting samples and audio files. Then the toolbar's zone stepping, octave shifts and export.
#include "EditorLibraryFixture.h"
#include "FileDialogTestSupport.h"
#include "content/UserSampleTestSupport.h"
#include "engine/OS.h"
#include "foundation/SampleNameCache.h"
#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "tests/support/HeldLoad.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
using Tree = GUI_UserSamplesTree;

class SampleEditorTree : public EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
    }

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        while (engine().currentPreset->layer(0).sourceOsc.oscillators[slot] == 0) ++slot;
    }

    // A user sample of "User Samples" in the folder of that name, with one zone per entry of zones (a file
    // name of files, with its start and end; an end of -1 is the whole file), all in the first variation
    // unless the entry names another.
    struct ZoneOf
    {
        juce::String file;
        int variation = 0, start = 0, end = -1;
    };
    juce::File makeSample(const juce::String& folderName, const juce::StringArray& files,
                          const std::vector<ZoneOf>& zones = {}, int frames = 4410)
    {
        const auto folder = Samples::getSampleFolder("User Samples").getChildFile(folderName);
        folder.createDirectory();
        juce::WavAudioFormat format;
        for (const auto& f : files)
            writeAudioFile(folder.getChildFile(f), format, 1, frames, 44100.0, {},
                           [](int, int i) { return float(0.5 * std::sin(i * 0.0627)); });
        auto model = makeEngine();
        const auto file = folder.getChildFile(folderName + ".sample");
        model->setFile(file);
        for (const auto& z : zones)
        {
            auto& v = model->getVariation(z.variation);
            auto& zone = v.zones[v.prop.zoneCount++];
            zone.setSourceName(z.file);
            zone.start = z.start;
            zone.end = z.end >= 0 ? z.end : model->getSourceBuffer(z.file)->getNumSamples();
            zone.rootKey = 60;
            auto& props = model->getProps();
            props.variationCount = u8(std::max<int>(props.variationCount, z.variation + 1));
        }
        EXPECT_TRUE(model->save());
        return file;
    }

    // The cache learns of new samples on its next scan; the tree lists what the cache holds.
    Tree& openTree()
    {
        engine().sampleNames->scan();
        front().showSampleEditor(0, slot);
        page = front().getSampleEditor();
        EXPECT_NE(page, nullptr);
        page->tree.rebuild();
        GuiTest::pump(30);
        return page->tree;
    }

    static juce::StringArray rowNames(juce::TreeViewItem& parent)
    {
        juce::StringArray names;
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            names.add(parent.getSubItem(i)->getAccessibilityName());
        return names;
    }

    template <typename Row> Row* row(Tree& tree, const juce::String& uniqueName)
    {
        auto* found = dynamic_cast<Row*>(tree.findItem(uniqueName));
        EXPECT_NE(found, nullptr) << uniqueName;
        return found;
    }

    Tree::UserSampleTreeViewItem* sampleRow(Tree& tree, const juce::String& folderName)
    {
        return row<Tree::UserSampleTreeViewItem>(
            tree, Samples::getSampleFolder("User Samples").getChildFile(folderName).getFullPathName());
    }

    Tree::AudioFileTreeViewItem* fileRow(Tree& tree, const juce::String& folderName, const juce::String& file)
    {
        return row<Tree::AudioFileTreeViewItem>(
            tree, Samples::getSampleFolder("User Samples").getChildFile(folderName).getChildFile(file).getFullPathName());
    }

    void doubleClick(juce::TreeViewItem& item)
    {
        item.itemDoubleClicked(GuiTest::mouseAt(*page, {1.0f, 1.0f}));
        GuiTest::pump(30);
    }

    juce::String slotName(int k) { return juce::String(engine().currentPreset->oscNames[k].name); }

    SampleEditorEngine& model() { return engine().getSampleEditor(); }

    // Answers the open confirmation with its button.
    void answer(int button)
    {
        auto& message = editor->getMessageDialog();
        ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }));
        message.getButton(button).triggerClick();
        GuiTest::pump(50);
    }

    int slot = 0;
    GUI_UserSamples* page = nullptr;
};
} // namespace

// Only "<< New Sample >>" without samples; then the samples of "User Samples" in natural order without case,
// a dotted folder by the name before its dot, "&" and "#" samples never; a double click loads a sample into
// the oscillator and lists its audio files once; a folder the user closed stays closed across a rebuild.
TEST_F(SampleEditorTree, ListsSamplesInOrderAndLoadsTheDoubleClickedOne)
{
    auto& tree = openTree();
    auto& rootItem = *tree.getTreeView().getRootItem();
    EXPECT_EQ(rowNames(rootItem), juce::StringArray{"New Sample"});

    for (const auto* name : {"Pad 10", "Pad 9", "bass", "Lead", "Pad.old", "&Table", "#Impulse"})
        makeSample(name, {"a.wav"}, {{"a.wav"}});
    makeSample("Kit", {"snare.wav", "kick.wav"}, {{"kick.wav"}, {"snare.wav"}});
    openTree();
    ASSERT_EQ(rowNames(rootItem), (juce::StringArray{"New Sample", "User Samples"}));
    auto& folder = *rootItem.getSubItem(1);
    EXPECT_TRUE(folder.isOpen());
    EXPECT_EQ(rowNames(folder), (juce::StringArray{"bass", "Kit", "Lead", "Pad.old", "Pad 9", "Pad 10"}));

    auto* kit = sampleRow(tree, "Kit");
    ASSERT_NE(kit, nullptr);
    doubleClick(*kit);
    EXPECT_EQ(slotName(slot), "User Samples/Kit");
    EXPECT_TRUE(model().getFile().getFileName() == "Kit.sample");
    EXPECT_EQ(rowNames(*kit), (juce::StringArray{"kick.wav", "snare.wav"}));
    kit->setOpen(false);
    kit->setOpen(true);
    EXPECT_EQ(kit->getNumSubItems(), 2) << "opened twice, listed once";
    EXPECT_TRUE(GuiTest::runUntil([&] { return page->title.getText() == "User Samples/Kit"; }));

    // A rebuild keeps the closed folder closed; the edited sample's row comes back open.
    tree.getTreeView().clearSelectedItems();
    folder.setOpen(false);
    tree.rebuild();
    auto& again = *rootItem.getSubItem(1);
    EXPECT_FALSE(again.isOpen());
    again.setOpen(true);
    kit = sampleRow(tree, "Kit");
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->isOpen());
    tree.revealEditedSample();
    EXPECT_TRUE(kit->isSelected());

    // The page's undo steps stay with the sample they were taken on.
    page->root.setSelectedId(50 + 1, juce::sendNotificationSync);
    EXPECT_TRUE(page->undo.isEnabled());
    doubleClick(*sampleRow(tree, "Lead"));
    EXPECT_EQ(slotName(slot), "User Samples/Lead");
    page->refresh();
    EXPECT_FALSE(page->undo.isEnabled());
    const auto leadRoot = model().getZone(0, 0).rootKey;
    EXPECT_FALSE(page->undoLastEdit());
    EXPECT_EQ(model().getZone(0, 0).rootKey, leadRoot);

    // "<< New Sample >>" forgets the edited file and gives the oscillator the empty sample.
    doubleClick(*rootItem.getSubItem(0));
    EXPECT_FALSE(model().hasFile());
    EXPECT_EQ(slotName(slot), "User Samples/---");
    EXPECT_EQ(engine().oscillators[slot].loadStatus.load(), 0) << "the empty sample is no missing file";
}

// A source file's row shows the last zone that uses it (highest variation first) zoomed with a 5 % margin;
// a file no zone uses is shown whole as the selected source; the row of the file in use is drawn "blue".
TEST_F(SampleEditorTree, AudioFileRowsShowTheirZoneOrTheFileItself)
{
    makeSample("Kit", {"kick.wav", "snare.wav", "spare.wav"},
               {{"kick.wav", 0, 0, 2000}, {"snare.wav"}, {"kick.wav", 0, 1000, 3000}, {"kick.wav", 1, 500, 1500},
                {"snare.wav", 1}},
               10000);
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Kit"));
    auto& props = model().getProps();

    auto* kick = fileRow(tree, "Kit", "kick.wav");
    ASSERT_NE(kick, nullptr);
    doubleClick(*kick);
    EXPECT_EQ(props.currentVariation, 1);
    EXPECT_EQ(props.currentZone, 0);
    EXPECT_EQ(props.selectedSource, -1);
    EXPECT_DOUBLE_EQ(props.viewStart, 450.0);
    EXPECT_DOUBLE_EQ(props.viewEnd, 1550.0);
    EXPECT_EQ(kick->getTextColourName(), "blue");
    EXPECT_EQ(page->display.renderer.getRange(), juce::Range<juce::int64>(450, 1550));

    auto* spare = fileRow(tree, "Kit", "spare.wav");
    ASSERT_NE(spare, nullptr);
    doubleClick(*spare);
    EXPECT_EQ(props.selectedSource, 2);
    EXPECT_DOUBLE_EQ(props.viewStart, 0.0);
    EXPECT_DOUBLE_EQ(props.viewEnd, 10000.0);
    EXPECT_EQ(spare->getTextColourName(), "blue");
    EXPECT_EQ(kick->getTextColourName(), "text");
    EXPECT_EQ(page->display.renderer.getBuffer(), model().getSourceBuffer("spare.wav"));

    // Choosing a zone on the page shows it whole again.
    page->zone.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(props.selectedSource, -1);
    EXPECT_EQ(page->display.renderer.getRange(), juce::Range<juce::int64>(0, 10000));

    // Zooming keeps within the source: 5 % of the zone either side, cut at the file's ends.
    struct Case
    {
        int start, end;
        double viewStart, viewEnd;
    } cases[] = {{1000, 3000, 900.0, 3100.0}, {50, 9950, 0.0, 10000.0}};
    for (const auto& c : cases)
    {
        SAMPLE_PRESET zone{};
        zone.setSourceName("kick.wav");
        zone.start = c.start;
        zone.end = c.end;
        zoomToZone(*editor, model(), zone);
        EXPECT_DOUBLE_EQ(props.viewStart, c.viewStart) << c.start;
        EXPECT_DOUBLE_EQ(props.viewEnd, c.viewEnd) << c.end;
    }
}

// Deleting an audio file removes every zone that uses it, then the file, after the question (at once when
// file operations are not confirmed); files of another sample cannot be deleted and are never "blue".
TEST_F(SampleEditorTree, DeletingAnAudioFileRemovesItsZones)
{
    makeSample("Kit", {"kick.wav", "snare.wav"},
               {{"kick.wav"}, {"snare.wav"}, {"kick.wav", 1}, {"kick.wav"}});
    makeSample("Other", {"kick.wav"}, {{"kick.wav"}});
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Kit"));
    sampleRow(tree, "Other")->setOpen(true);

    auto* foreign = fileRow(tree, "Other", "kick.wav");
    ASSERT_NE(foreign, nullptr);
    bool enabled = true;
    EXPECT_NE(actionOf(foreign->createMenu(), "Delete...", &enabled), nullptr);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(foreign->getTextColourName(), "text");

    auto* kick = fileRow(tree, "Kit", "kick.wav");
    ASSERT_NE(kick, nullptr);
    const auto remove = actionOf(kick->createMenu(), "Delete...", &enabled);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(enabled);
    const auto kickFile = kick->file;
    remove();
    answer(0); // Cancel
    EXPECT_TRUE(kickFile.existsAsFile());
    EXPECT_EQ(model().getVariation(0).prop.zoneCount, 3);

    remove();
    answer(1);
    EXPECT_FALSE(kickFile.existsAsFile());
    EXPECT_EQ(model().getVariation(0).prop.zoneCount, 1);
    EXPECT_EQ(model().getZone(0, 0).getSourceName(), "snare.wav");
    EXPECT_EQ(model().getVariation(1).prop.zoneCount, 0);

    engine().preferences->confirmFileOps = false;
    GuiTest::pump(50);
    auto* snare = fileRow(tree, "Kit", "snare.wav");
    ASSERT_NE(snare, nullptr);
    const auto snareFile = snare->file;
    actionOf(snare->createMenu(), "Delete...")();
    GuiTest::pump(50);
    EXPECT_FALSE(snareFile.existsAsFile()) << "no question without confirmation";
    EXPECT_EQ(model().getVariation(0).prop.zoneCount, 0);
}

// Renaming a sample renames its folder and file and every oscillator that played it; a name with a colon
// is refused with a message, blanks or the same name do nothing. Deleting the edited sample clears the editor
// and gives its oscillators the empty sample.
TEST_F(SampleEditorTree, RenameAndDeleteSamples)
{
    makeSample("Pad", {"a.wav"}, {{"a.wav"}});
    makeSample("Lead", {"a.wav"}, {{"a.wav"}});
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Pad"));
    int other = slot + 1;
    engine().loadOscillatorSample(other, "User Samples/Lead");
    const auto users = Samples::getSampleFolder("User Samples");

    const auto rename = [&](const juce::String& folderName, const juce::String& typed)
    {
        auto* r = sampleRow(tree, folderName);
        ASSERT_NE(r, nullptr);
        tree.getTreeView().scrollToKeepItemVisible(r);
        GuiTest::pump(30);
        actionOf(r->createMenu(), "Rename...")();
        ASSERT_NE(r->renameEditor.getParentComponent(), nullptr) << "the name editor shows in the row";
        r->renameEditor.setText(typed, juce::dontSendNotification);
        r->renameEditor.onReturnKey();
        GuiTest::pump(50);
    };
    rename("Pad", "  Pad 2 ");
    EXPECT_TRUE(users.getChildFile("Pad 2").getChildFile("Pad 2.sample").existsAsFile());
    EXPECT_FALSE(users.getChildFile("Pad").exists());
    EXPECT_EQ(slotName(slot), "User Samples/Pad 2");
    EXPECT_EQ(slotName(other), "User Samples/Lead");
    EXPECT_EQ(model().getFile(), users.getChildFile("Pad 2").getChildFile("Pad 2.sample"));

    rename("Pad 2", "Pad: 3");
    auto& message = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }));
    EXPECT_EQ(message.getName(), "Rename Preset");
    message.getButton(0).triggerClick();
    GuiTest::pump(30);
    EXPECT_TRUE(users.getChildFile("Pad 2").isDirectory());
    for (const auto* same : {"Pad 2", "   "})
    {
        rename("Pad 2", same);
        EXPECT_FALSE(message.isOpen()) << same;
        EXPECT_TRUE(users.getChildFile("Pad 2").isDirectory()) << same;
    }

    auto* pad = sampleRow(tree, "Pad 2");
    ASSERT_NE(pad, nullptr);
    actionOf(pad->createMenu(), "Delete...")();
    answer(1);
    EXPECT_FALSE(users.getChildFile("Pad 2").exists());
    EXPECT_FALSE(model().hasFile());
    EXPECT_EQ(slotName(slot), "User Samples/---");
    EXPECT_EQ(slotName(other), "User Samples/Lead");
    const auto listed = [&](const juce::String& name) { return tree.findItem(users.getChildFile(name).getFullPathName()) != nullptr; };
    EXPECT_TRUE(GuiTest::runUntil([&] { return listed("Lead") && !listed("Pad 2"); }));
}

// The tree meets a load on another thread.
class SampleEditorTreeThreaded : public SampleEditorTree
{
};

// Deleting or renaming a sample while a load holds the records (as long as its samples take) changes the slots of
// the sound the load leaves that play that sample, found once the load lets go: a slot of the same number that
// plays something else there keeps it.
TEST_F(SampleEditorTreeThreaded, ADeleteOrRenameLeftToALoadLeavesTheLoadedSoundsOtherSlotsAlone)
{
    // Each asks first, and is answered while the load holds the records.
    struct Case
    {
        const char* name;
        std::function<void(Tree&)> ask, reply;
    };
    const Case cases[] = {
        {"rename",
         [&](Tree& tree)
         {
             auto* pad = sampleRow(tree, "Pad");
             ASSERT_NE(pad, nullptr);
             tree.getTreeView().scrollToKeepItemVisible(pad);
             GuiTest::pump(30);
             actionOf(pad->createMenu(), "Rename...")();
             ASSERT_NE(pad->renameEditor.getParentComponent(), nullptr);
             pad->renameEditor.setText("Pad 2", juce::dontSendNotification);
         },
         [&](Tree& tree)
         {
             auto* pad = sampleRow(tree, "Pad");
             ASSERT_NE(pad, nullptr);
             ASSERT_TRUE(pad->renameEditor.onReturnKey);
             pad->renameEditor.onReturnKey();
             GuiTest::pump(50);
         }},
        {"delete",
         [&](Tree& tree)
         {
             auto* pad = sampleRow(tree, "Pad");
             ASSERT_NE(pad, nullptr);
             actionOf(pad->createMenu(), "Delete...")();
             ASSERT_TRUE(GuiTest::runUntil([&] { return editor->getMessageDialog().isOpen(); }));
         },
         [&](Tree&) { answer(1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto users = Samples::getSampleFolder("User Samples");
        users.getChildFile("Pad 2").deleteRecursively();
        makeSample("Pad", {"a.wav"}, {{"a.wav"}});
        auto& tree = openTree();
        doubleClick(*sampleRow(tree, "Pad"));
        ASSERT_EQ(slotName(slot), "User Samples/Pad");
        // The sound the load leaves plays a sine in that slot.
        juce::MemoryBlock before, loaded;
        processor->getCurrentProgramStateInformation(before);
        auto& p = *engine().currentPreset;
        p.osc[slot].type = kOscVirtualAnalog;
        setText(p.oscNames[slot].name, "OSC/BASIC_SINE");
        processor->getCurrentProgramStateInformation(loaded);
        processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
        GuiTest::pump(30);
        ASSERT_EQ(slotName(slot), "User Samples/Pad");
        c.ask(tree);
        if (HasFatalFailure()) return;
        test::editDuringHeldLoad(
            engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
            [&] { c.reply(tree); });
        GuiTest::pump(50);
        EXPECT_EQ(slotName(slot), "OSC/BASIC_SINE");
        EXPECT_EQ(engine().currentPreset->osc[slot].type, kOscVirtualAnalog);
        EXPECT_STREQ(engine().oscillators[slot].sampleName, "OSC/BASIC_SINE") << "the slot still plays the sine";
    }
}

// Prev and Next step through the enabled zones in start order and wrap; a disabled current zone counts as the
// first. The octave buttons move every enabled root key unless one would leave 0..127; disabled zones neither
// block nor move. The file label names what is shown.
TEST_F(SampleEditorTree, ToolbarStepsZonesByStartAndShiftsOctaves)
{
    makeSample("Kit", {"a.wav"}, {{"a.wav", 0, 3000, 4000}, {"a.wav", 0, 1000, 2000}, {"a.wav", 0, 0, 500},
                                  {"a.wav", 0, 2000, 3000}});
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Kit"));
    auto& bar = page->toolbar;
    auto& props = model().getProps();
    model().getZone(0, 3).enabled = 0;
    for (int z = 0; z < 4; ++z)
        model().getZone(0, z).rootKey = 11 + 10 * z;

    props.currentZone = 3; // disabled: counts as the first in start order (zone 2)
    const auto step = [&](GUI_ToolbarButton& button)
    {
        button.triggerClick();
        GuiTest::pump(20);
        return int(props.currentZone);
    };
    EXPECT_EQ(step(bar.next), 1);
    EXPECT_EQ(step(bar.next), 0);
    EXPECT_EQ(step(bar.next), 2) << "past the last start wraps to the first";
    EXPECT_EQ(step(bar.prev), 0) << "before the first wraps to the last";
    EXPECT_EQ(bar.file.getText(), "a.wav");

    const auto roots = [&]
    {
        std::vector<int> r;
        for (int z = 0; z < 4; ++z)
            r.push_back(model().getZone(0, z).rootKey);
        return r;
    };
    step(bar.octDown);
    EXPECT_EQ(roots(), (std::vector<int>{11, 21, 31, 41})) << "zone 0 would go below 0";
    step(bar.octUp);
    EXPECT_EQ(roots(), (std::vector<int>{23, 33, 43, 41})) << "the disabled zone stays";
    step(bar.octDown);
    EXPECT_EQ(roots(), (std::vector<int>{11, 21, 31, 41}));

    props.currentZone = 0;
    model().getVariation(0).prop.zoneCount = 0;
    EXPECT_EQ(step(bar.next), 0) << "no enabled zone: zone 0";
}

// Export saves the sample, refuses duplicate root keys before too many zones, and renders the container into
// the chosen library.
TEST_F(SampleEditorTree, ToolbarExportSaysWhyItRefuses)
{
    makeSample("Kit", {"a.wav"}, {{"a.wav"}, {"a.wav"}});
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Kit"));
    auto& bar = page->toolbar;
    auto& message = editor->getMessageDialog();
    const auto exportAndRead = [&]
    {
        bar.exportButton.triggerClick();
        GuiTest::pump(30);
        EXPECT_TRUE(GuiTest::runUntil([&] { return message.isOpen(); }));
        const auto text = message.getName() + ": " + message.getDescription();
        message.getButton(0).triggerClick();
        GuiTest::pump(30);
        return text;
    };
    model().getZone(0, 0).rootKey = 127;
    model().getZone(0, 1).rootKey = 127;
    auto& v = model().getVariation(0);
    const SAMPLE_PRESET first = v.zones[0];
    for (int z = 2; z < 129; ++z)
    {
        v.zones[z] = first;
        v.zones[z].rootKey = z - 2;
    }
    v.prop.zoneCount = 129;
    EXPECT_TRUE(exportAndRead().contains("duplicate root notes"));
    model().getZone(0, 1).rootKey = 128;
    const auto tooMany = exportAndRead();
    EXPECT_TRUE(tooMany.startsWith("Export Failed")) << tooMany;
    EXPECT_TRUE(tooMany.contains("more than") && tooMany.contains("128")) << tooMany;

    v.prop.zoneCount = 2;
    const auto done = exportAndRead();
    EXPECT_TRUE(done.startsWith("Export Complete")) << done;
    EXPECT_TRUE(Samples::getSampleFolder("User Samples").getChildFile("Kit.ovs").existsAsFile());
}

// Files that appear while the page is open show in the tree without any click: a new user sample under
// "User Samples" and an audio file copied into the edited sample's folder (the engine's folder watcher).
TEST_F(SampleEditorTree, TreeFollowsFilesMadeWhileThePageIsOpen)
{
    makeSample("Pad", {"a.wav"}, {{"a.wav"}});
    auto& tree = openTree();
    doubleClick(*sampleRow(tree, "Pad"));
    ASSERT_TRUE(model().hasFile());
    const auto users = Samples::getSampleFolder("User Samples");
    const auto listed = [&](const juce::File& f) { return tree.findItem(f.getFullPathName()) != nullptr; };
    // The engine watches the user folder from its start; this fixture names the folder after that.
    engine().watcher->addFolder(users.getParentDirectory());
    GuiTest::pump(100);

    makeSample("Lead", {"b.wav"}, {{"b.wav"}});
    EXPECT_TRUE(GuiTest::runUntil([&] { return listed(users.getChildFile("Lead")); })) << "a new sample";
    juce::WavAudioFormat format;
    const auto added = users.getChildFile("Pad").getChildFile("c.wav");
    writeAudioFile(added, format, 1, 441, 44100.0, {}, [](int, int i) { return float(std::sin(i * 0.1)); });
    auto* pad = sampleRow(tree, "Pad");
    ASSERT_NE(pad, nullptr);
    pad->setOpen(true);
    EXPECT_TRUE(GuiTest::runUntil([&] { return listed(added); })) << "an audio file of the edited sample";
}

// The toolbar's choosers answer only an open editor: closed while one is up, the chosen file is neither added to
// the sample nor written.
TEST_F(SampleEditorTree, ChoosersAnsweredAfterTheEditorClosedAddOrWriteNothing)
{
    makeSample("Kit", {"a.wav"}, {{"a.wav"}});
    const auto kit = Samples::getSampleFolder("User Samples").getChildFile("Kit");
    const auto answers = library.getChildFile("answers");
    ASSERT_TRUE(answers.createDirectory());
    const auto source = answers.getChildFile("b.wav");
    juce::WavAudioFormat format;
    writeAudioFile(source, format, 1, 441, 44100.0, {}, [](int, int i) { return float(std::sin(i * 0.1)); });
    const auto notes = answers.getChildFile("notes.midi");

    const struct
    {
        const char* name;
        std::function<void(GUI_UserSamples&)> open;
        juce::File answer;
    } choosers[] = {
        {"Import", [](GUI_UserSamples& p) { p.toolbar.import.triggerClick(); }, source},
        {"Export MIDI",
         [this](GUI_UserSamples& p)
         {
             // Its settings first: "Export" there asks for the file.
             p.toolbar.createMidi.triggerClick();
             ModalDialog* settings = nullptr;
             std::function<void(juce::Component&)> find = [&](juce::Component& c)
             {
                 for (auto* child : c.getChildren())
                 {
                     if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == "Export MIDI")
                         settings = d;
                     find(*child);
                 }
             };
             GuiTest::runUntil(
                 [&]
                 {
                     find(*editor->getSkinSupport());
                     return settings != nullptr;
                 });
             ASSERT_NE(settings, nullptr);
             settings->getButton(1).triggerClick();
             GuiTest::runUntil([] { return !FileDialog::openDialogs().empty(); });
         },
         notes},
    };
    for (const auto& c : choosers)
    {
        SCOPED_TRACE(c.name);
        if (editor == nullptr)
        {
            editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
            window->content.addAndMakeVisible(*editor);
            GuiTest::pump(50);
        }
        auto& tree = openTree();
        doubleClick(*sampleRow(tree, "Kit"));
        ASSERT_TRUE(model().hasFile());
        const auto filesBefore = kit.findChildFiles(juce::File::findFiles, true).size();
        const auto zonesBefore = model().getVariation(0).prop.zoneCount;
        const auto dialog = GuiTest::openFileDialog(
            [&]
            {
                c.open(*page);
                GuiTest::pump(30);
            });
        ASSERT_NE(dialog, nullptr);
        page = nullptr;
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        GuiTest::answerFileDialog(*dialog, c.answer, true);
        GuiTest::pump(200);
        EXPECT_EQ(kit.findChildFiles(juce::File::findFiles, true).size(), filesBefore);
        EXPECT_EQ(model().getVariation(0).prop.zoneCount, zonesBefore);
        EXPECT_FALSE(notes.exists());
        EXPECT_TRUE(FileDialog::openDialogs().empty());
    }
}
