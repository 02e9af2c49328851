// The front panel with a real processor and a content folder of presets the engine wrote: loading from the
// librarian and the header, MIDI preset steps through the event queue, saving, overwriting, reverting and
// refused loads, as a user drives them through the editor's own widgets.
#include "GuiTestSupport.h"

#include "engine/AsyncPresetIO.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/LibrarianViewRecord.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/retro/GUI_Retro.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "tests/gui/EditorLibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tarq;

namespace
{
// The preset block of a program file: what follows its 60-byte header.
juce::MemoryBlock chunkOf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    if (data.getSize() <= 60) return {};
    return juce::MemoryBlock(static_cast<const char*>(data.getData()) + 60, data.getSize() - 60);
}

using test::actionOf;
using test::presetChunk;

class FrontPanelPresets : public test::EditorLibraryFixture
{
  protected:
    // Three sounds that differ in their output level, so a load shows in the engine's fields.
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Leads").getChildFile("LD Bright Lead.fxp"), 90);
        writeSound(presets().getChildFile("Leads").getChildFile("LD Soft Lead.fxp"), 60);
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
    }

    // A click on a folder of the grid, as the mouse gives it.
    void clickFolder(const juce::String& key)
    {
        const int row = librarian().indexOfFolder(key);
        ASSERT_GE(row, 0) << key;
        librarian().getFolderGrid().selectItemsBasedOnModifierKeys(librarian().getFolderGrid().itemOfRow(row), {}, true);
        GuiTest::runUntil([&] { return librarian().getSelectedFolderRows() == juce::Array<int>{row}; });
    }

    int rowOf(const juce::String& name)
    {
        const auto& results = librarian().getResults();
        for (int i = 0; i < results.size(); ++i)
            if (results.getReference(i).path.endsWith("/" + name)) return i;
        return -1;
    }

    // A plain click on a result row, through the row's own component.
    void clickRow(int row, int clicks = 1)
    {
        auto& table = librarian().getResultTable();
        table.scrollToEnsureRowIsOnscreen(row);
        // The list's own row component, the one the mouse meets.
        // In the name column: a click on the heart likes the preset instead.
        const auto at = table.getCellArea(row, GUI_LibResults::nameColumn).getCentre();
        auto* c = table.getComponentAt(at);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c, &table);
        const auto local = c->getLocalPoint(&table, at).toFloat();
        const auto e = GuiTest::mouseAt(*c, local, juce::ModifierKeys::leftButtonModifier, clicks);
        c->mouseDown(e);
        c->mouseUp(e);
        if (clicks == 2) c->mouseDoubleClick(e);
    }

    // Another process writes a preset into "User presets" (the command-line tool's init sound), and the folder
    // watcher reports it.
    void writeFromAnotherProcess()
    {
        const auto other = AsyncPresetIO::userPresetFolder().getChildFile("LD Init.fxp");
        writeSound(other, 50);
        PresetNameCache::getInstance()->fileChanged(other, FileSystemWatcher::fileCreated);
        GuiTest::pump(50);
    }

    // Names the sound in the header and saves it as a user preset from the header's menu.
    void saveUserPreset(const juce::String& text)
    {
        auto& name = header().getNameEditor();
        name.setText(text, true);
        editor->directMemory.storeComponentValue(name);
        actionOf(header().buildPresetMenu(), "Save user preset")();
    }
};
} // namespace

// Its tests run another thread beside the editor.
class FrontPanelPresetsThreaded : public FrontPanelPresets
{
};

TEST_F(FrontPanelPresetsThreaded, LibrarianLoadsOnDoubleClickAndReturnThroughThePresetThread)
{
    clickFolder("dir/Leads");
    ASSERT_EQ(librarian().getResults().size(), 2);
    const int soft = rowOf("LD Soft Lead");
    ASSERT_GE(soft, 0);

    // A single click auditions and selects; it loads nothing.
    clickRow(soft);
    GuiTest::pump(50);
    EXPECT_EQ(librarian().getSelectedResultRow(), soft);
    EXPECT_FALSE(io().isBusy());
    EXPECT_NE(loadedName(), "LD Soft Lead");

    clickRow(soft, 2);
    EXPECT_TRUE(front().getLoadingOverlay().isShowingSnapshot()) << "the pages freeze while the preset loads";
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    EXPECT_EQ(engine().preset.properties.output, 60);
    GuiTest::runUntil([&] { return !front().getLoadingOverlay().isShowingSnapshot(); });
    EXPECT_FALSE(front().getLoadingOverlay().isShowingSnapshot());
    EXPECT_EQ(io().getPresetPath(), presets().getChildFile("Leads/LD Soft Lead.fxp").getFullPathName());
    // The load is one undo step, and the header's undo button says so.
    EXPECT_TRUE(engine().undoManager.canUndo());
    GuiTest::runUntil([&] { return header().getUndoButton().isEnabled(); });
    EXPECT_TRUE(header().getUndoButton().isEnabled());
    EXPECT_EQ(header().getNameEditor().getText(), "Soft Lead");
    EXPECT_EQ(header().getCategory().getCode(), "LD");

    // Return on the other row loads that one.
    const int bright = rowOf("LD Bright Lead");
    librarian().selectResultRow(bright);
    EXPECT_TRUE(librarian().getResultTable().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));
    EXPECT_EQ(engine().preset.properties.output, 90);

    // Undo goes back to the sound before; the preset thread applies it.
    GuiTest::pump(100); // a user's click comes once the load has settled
    auto& undo = header().getUndoButton();
    ASSERT_TRUE(undo.isEnabled());
    undo.triggerClick();
    // The preset thread writes the sound until it is idle: the field is read only after that.
    GuiTest::runUntil([&] { return !io().isBusy() && engine().preset.properties.output == 60; }, 20000);
    GuiTest::pump(100);
    EXPECT_EQ(engine().preset.properties.output, 60);
    EXPECT_TRUE(engine().undoManager.canRedo());
}

TEST_F(FrontPanelPresetsThreaded, HeaderArrowsAndMidiControllersStepThroughTheFolder)
{
    clickFolder("dir/Leads");
    librarian().selectResultRow(rowOf("LD Bright Lead"));

    // The header's arrows queue a step like a controller does; the message thread carries it out.
    header().getNextButton().triggerClick();
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    header().getNextButton().triggerClick();
    ASSERT_TRUE(waitForLoad("LD Bright Lead")) << "the last row wraps to the first";
    header().getPreviousButton().triggerClick();
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));

    // The factory controllers: 97 next preset, 99 next folder.
    ASSERT_TRUE(engine().preferences->midiPresetSelect);
    const auto controller = [&](int number)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, number, 127), 0);
        processor->processBlock(buffer, midi);
    };
    controller(engine().instance.midiLearn.controllers[MIDILEARN_PRESET::kNextPreset]);
    ASSERT_TRUE(waitForLoad("LD Bright Lead"));
    controller(engine().instance.midiLearn.controllers[MIDILEARN_PRESET::kNextFolder]);
    ASSERT_TRUE(waitForLoad("PD Warm Pad")) << "the next folder's first preset loads";
    EXPECT_EQ(front().getSelectedFolderKey(), "dir/Pads");
    EXPECT_EQ(engine().eventFifo.pop(), 0) << "every queued step was taken";

    // A step while the preset thread is busy is dropped, not queued behind it.
    ASSERT_TRUE(io().loadPresetAsync(presets().getChildFile("Leads/LD Soft Lead.fxp").getFullPathName()));
    front().stepPreset(1);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    GuiTest::pump(100);
    EXPECT_EQ(loadedName(), "LD Soft Lead");
}

TEST_F(FrontPanelPresetsThreaded, SavingWritesTheSoundAsideAsksBeforeOverwritingAndListsItAtOnce)
{
    clickFolder("dir/Leads");
    clickRow(rowOf("LD Soft Lead"), 2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));

    // The user renames the preset in the header and saves it from the preset menu.
    auto& name = header().getNameEditor();
    name.setText("My Lead", true);
    editor->directMemory.storeComponentValue(name);
    ASSERT_EQ(loadedName(), "LD My Lead");
    actionOf(header().buildPresetMenu(), "Save user preset")();
    const auto target = AsyncPresetIO::userPresetFolder().getChildFile("LD My Lead.fxp");
    ASSERT_TRUE(GuiTest::runUntil([&] { return target.existsAsFile() && !io().isBusy(); }, 20000));

    // The file is a program file of this instrument holding exactly the sound in the edit buffer.
    juce::MemoryBlock bytes;
    target.loadFileAsData(bytes);
    ASSERT_GT(bytes.getSize(), 60u);
    EXPECT_EQ(juce::String(static_cast<const char*>(bytes.getData()), 4), "CcnK");
    EXPECT_EQ(juce::String(static_cast<const char*>(bytes.getData()) + 8, 4), "FPCh");
    EXPECT_EQ(juce::String(static_cast<const char*>(bytes.getData()) + 16, 4), "ORVE");
    EXPECT_EQ(chunkOf(target), presetChunk(engine()));
    EXPECT_TRUE(target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").isEmpty());
    // The librarian shows it without waiting for the folder watcher.
    GuiTest::runUntil([&] { return librarian().getFolderRows()[librarian().indexOfFolder("usr/User presets")].count == 1; });
    clickFolder("usr/User presets");
    EXPECT_GE(rowOf("LD My Lead"), 0);

    // Saving again asks first: Cancel keeps the file as it was, Overwrite writes the new sound.
    engine().preset.properties.output = 11;
    actionOf(header().buildPresetMenu(), "Save user preset")();
    auto& dialog = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); }));
    EXPECT_TRUE(dialog.getDescription().contains("My Lead"));
    dialog.getButton(0).triggerClick();
    GuiTest::runUntil([&] { return !dialog.isOpen(); });
    GuiTest::pump(200);
    juce::MemoryBlock kept;
    target.loadFileAsData(kept);
    EXPECT_EQ(kept, bytes);

    actionOf(header().buildPresetMenu(), "Save user preset")();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); }));
    dialog.getButton(1).triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return chunkOf(target) == presetChunk(engine()) && !io().isBusy(); }, 20000));
    EXPECT_NE(chunkOf(target).getSize(), 0u);
    juce::MemoryBlock overwritten;
    target.loadFileAsData(overwritten);
    EXPECT_NE(overwritten, bytes);
}

// A preset without a category is listed and named "-- init-program"; saving it again writes its own file, not a
// second one under the list's name.
TEST_F(FrontPanelPresetsThreaded, SavingASoundWithoutCategoryWritesNoSecondFile)
{
    const auto folder = AsyncPresetIO::userPresetFolder();
    const auto file = folder.getChildFile("init-program.fxp");
    writeSound(file, 40);
    GuiTest::pump(100); // the window has fitted itself to the screen before the user picks a sound
    front().loadPresetFile(file);
    ASSERT_TRUE(waitForLoad("-- init-program"));

    engine().preset.properties.output = 77;
    actionOf(header().buildPresetMenu(), "Save user preset")();
    auto& dialog = editor->getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); })) << "the file is there: overwrite it?";
    dialog.getButton(1).triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return chunkOf(file) == presetChunk(engine()) && !io().isBusy(); }, 20000));
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.fxp"))
        names.add(f.getFileName());
    EXPECT_EQ(names, juce::StringArray{"init-program.fxp"});
}

TEST_F(FrontPanelPresetsThreaded, NamesThatAreNoFileNamesAreRefusedAndNothingIsWritten)
{
    const auto before = AsyncPresetIO::userPresetFolder().findChildFiles(juce::File::findFiles, true, "*");
    auto& dialog = editor->getMessageDialog();
    for (const char* bad : {"../../Escape", "A/B", "Lead: One", "Back\\slash", " Padded "})
    {
        copyStringZeroed(engine().preset.properties.name, (juce::String("LD ") + bad).toRawUTF8(), 64);
        actionOf(header().buildPresetMenu(), "Save user preset")();
        ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); })) << bad;
        EXPECT_TRUE(dialog.getDescription().contains("can not contain")) << bad;
        dialog.close();
        GuiTest::pump(50);
        EXPECT_FALSE(io().isBusy()) << bad;
    }
    EXPECT_EQ(AsyncPresetIO::userPresetFolder().findChildFiles(juce::File::findFiles, true, "*").size(), before.size());
    EXPECT_FALSE(presets().getParentDirectory().getChildFile("LD ../Escape.fxp").exists());
}

TEST_F(FrontPanelPresetsThreaded, RevertRestoresTheStoredSoundExactly)
{
    clickFolder("dir/Pads");
    clickRow(rowOf("PD Warm Pad"), 2);
    ASSERT_TRUE(waitForLoad("PD Warm Pad"));
    const auto loaded = presetChunk(engine());

    // An edit through the header's output dial, then "Reload preset".
    auto& dial = header().getOutputDial();
    dial.setValue(dial.getValue() + 20.0, juce::sendNotificationSync);
    ASSERT_NE(presetChunk(engine()), loaded);
    actionOf(header().buildPresetMenu(), "Reload preset")();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !io().isBusy() && presetChunk(engine()) == loaded; }, 20000));
    EXPECT_EQ(engine().preset.properties.output, 30);
    GuiTest::runUntil([&] { return int(dial.getValue()) == 30; });
    EXPECT_EQ(int(dial.getValue()), 30) << "the dial shows the reverted value";

    // A sound that never came from a file goes back to the initial sound.
    actionOf(header().buildPresetMenu(), "Reset to saw init")();
    GuiTest::pump(50);
    EXPECT_TRUE(io().getPresetPath().isEmpty());
    EXPECT_EQ(EditorText::readField(engine().preset.properties.collection, 64), "User Preset");
    const auto init = presetChunk(engine());
    engine().preset.properties.output = 3;
    actionOf(header().buildPresetMenu(), "Reload preset")();
    GuiTest::pump(50);
    EXPECT_EQ(presetChunk(engine()), init);
}

TEST_F(FrontPanelPresetsThreaded, ARefusedLoadKeepsTheSoundPlayingAndSaysWhy)
{
    clickFolder("dir/Leads");
    clickRow(rowOf("LD Soft Lead"), 2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    const auto before = presetChunk(engine());

    const auto level = [&]
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        float peak = 0.0f;
        for (int i = 0; i < 40; ++i)
        {
            processor->processBlock(buffer, midi);
            midi.clear();
            peak = juce::jmax(peak, buffer.getMagnitude(0, 256));
        }
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        processor->processBlock(buffer, off);
        return peak;
    };
    ASSERT_GT(level(), 0.001f);

    struct Case
    {
        const char* file;
        juce::MemoryBlock bytes;
        const char* reason;
    };
    juce::MemoryBlock damaged;
    presets().getChildFile("Leads/LD Soft Lead.fxp").loadFileAsData(damaged);
    for (size_t i = 80; i < damaged.getSize(); ++i)
        static_cast<char*>(damaged.getData())[i] ^= 0x5A;
    const Case cases[] = {{"LD Damaged.fxp", damaged, "damaged"},
                          {"LD Text.fxp", juce::MemoryBlock("hello, this is no preset at all", 31), "not a preset file"}};
    auto& dialog = editor->getMessageDialog();
    for (const auto& c : cases)
    {
        const auto file = presets().getChildFile("Leads").getChildFile(c.file);
        file.replaceWithData(c.bytes.getData(), c.bytes.getSize());
        front().loadPresetFile(file);
        ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen() && !io().isBusy(); }, 20000)) << c.file;
        EXPECT_TRUE(dialog.getDescription().contains(c.reason)) << dialog.getDescription();
        EXPECT_TRUE(dialog.getDescription().contains(juce::File(c.file).getFileNameWithoutExtension()));
        dialog.close();
        EXPECT_EQ(presetChunk(engine()), before) << c.file;
        EXPECT_FALSE(front().getLoadingOverlay().isShowingSnapshot());
    }
    EXPECT_EQ(loadedName(), "LD Soft Lead");
    EXPECT_GT(level(), 0.001f) << "the sound that played still plays";
}

TEST_F(FrontPanelPresetsThreaded, TheAudioThreadNeverWaitsForAPresetBeingApplied)
{
    // While the preset thread holds the engine (as it does while it applies a sound), a block still comes back:
    // it is silent rather than late.
    std::atomic<bool> returned{false}, silent{false};
    engine().suspendAndLock();
    std::thread audio([&]
    {
        juce::AudioBuffer<float> buffer(2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        processor->processBlock(buffer, midi);
        silent = buffer.getMagnitude(0, 256) == 0.0f;
        returned = true;
    });
    GuiTest::runUntil([&] { return returned.load(); });
    const bool inTime = returned;
    engine().unlockAndResume();
    audio.join();
    EXPECT_TRUE(inTime) << "the block waited for the engine";
    EXPECT_TRUE(silent);
}

TEST_F(FrontPanelPresets, PageButtonsShowPagesAndAStoredPageThatCannotBeBuiltFallsBackToTheLibrarian)
{
    auto* routing = header().getPageButton(PluginEditor_Front::routingPage);
    ASSERT_NE(routing, nullptr);
    routing->triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(front().getCurrentPageId(), PluginEditor_Front::routingPage);
    EXPECT_TRUE(routing->getToggleState());
    EXPECT_NE(dynamic_cast<GUI_Routing*>(front().getPageContainer().getCurrentPage()), nullptr);
    // A second click on the button that is on keeps it on and the page shown.
    routing->triggerClick();
    GuiTest::pump(30);
    EXPECT_TRUE(routing->getToggleState());
    EXPECT_EQ(front().getCurrentPageId(), PluginEditor_Front::routingPage);
    EXPECT_FALSE(header().getPageButton(PluginEditor_Front::librarianPage)->getToggleState());

    // A project restored with a page this editor cannot make opens on the librarian, and remembers that.
    front().getPageEntry(PluginEditor_Front::layersPage).factory = [] { return static_cast<juce::Component*>(nullptr); };
    engine().instance.ui.startPage = getStringHash("layers");
    front().updateAll();
    EXPECT_EQ(front().getPageContainer().getCurrentPage(), &front().getLibrarianFrame());
    EXPECT_EQ(engine().instance.ui.startPage, getStringHash("librarian"));
    EXPECT_TRUE(header().getPageButton(PluginEditor_Front::librarianPage)->getToggleState());
}

TEST_F(FrontPanelPresets, TheLibrarianViewTravelsWithTheInstanceAndAcrossTheRetroPage)
{
    clickFolder("dir/Pads");
    auto& record = engine().instance.librarian;
    const auto padsId = getStringHash(juce::String("dir/Pads"));
    EXPECT_EQ(record.folderKey, padsId) << "the selection is written back as the user makes it";

    // The preview switch goes to the sound record and the preferences.
    const bool wasOn = engine().instance.sound.previewOn != 0;
    librarian().getPreviewButton().triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(engine().instance.sound.previewOn != 0, !wasOn);
    EXPECT_EQ(engine().preferences->defaultPreview, !wasOn);

    // The retro front-end starts from the main librarian's folders; what it leaves comes back.
    front().showPage(PluginEditor_Front::retroPage);
    EXPECT_EQ(engine().instance.retroLibrarian.folderKey, padsId);
    auto& retroFolders = front().getRetro().getLibrarian().getFolders();
    ASSERT_GE(retroFolders.findRow("dir/Leads"), 0);
    retroFolders.selectRow(retroFolders.findRow("dir/Leads"));
    GuiTest::pump(20);
    EXPECT_EQ(engine().instance.retroLibrarian.folderKey, getStringHash(juce::String("dir/Leads")));
    front().showPage(PluginEditor_Front::librarianPage);
    EXPECT_EQ(record.folderKey, getStringHash(juce::String("dir/Leads")));
    EXPECT_EQ(front().getSelectedFolderKey(), "dir/Leads");

    // A new window builds its librarian from the record.
    GUI_LibrarianSettings fresh;
    LibrarianViewRecord::read(fresh, record, engine().instance.sound);
    EXPECT_EQ(fresh.folderIds[0], getStringHash(juce::String("dir/Leads")));
}

TEST_F(FrontPanelPresets, HistoryBackAndNextWalkTheFolderSelections)
{
    clickFolder("dir/Leads");
    GuiTest::pump(400); // the history keeps a view once it has stood for a moment
    clickFolder("dir/Pads");
    GuiTest::pump(400);
    auto& back = librarian().getBackButton();
    ASSERT_TRUE(back.isVisible());
    ASSERT_TRUE(back.isEnabled());
    back.triggerClick();
    GuiTest::runUntil([&] { return front().getSelectedFolderKey() == "dir/Leads"; });
    EXPECT_EQ(front().getSelectedFolderKey(), "dir/Leads");
    EXPECT_TRUE(librarian().getNextButton().isEnabled());
    librarian().getNextButton().triggerClick();
    GuiTest::runUntil([&] { return front().getSelectedFolderKey() == "dir/Pads"; });
    EXPECT_EQ(front().getSelectedFolderKey(), "dir/Pads");
}

// Each load from the librarian goes into the history at once: the History row of the folder grid counts it
// without a restart, and the folder the user looks at stays selected.
TEST_F(FrontPanelPresetsThreaded, TheHistoryRowCountsEachLoadAtOnce)
{
    const auto shownCount = [&]
    {
        auto& grid = librarian().getFolderGrid();
        const auto* item = grid.getGridItem(grid.itemOfRow(librarian().indexOfFolder("his/History")));
        return item != nullptr ? item->count : -1;
    };
    ASSERT_EQ(shownCount(), 0);
    const auto load = [&](const juce::String& folder, const juce::String& name)
    {
        clickFolder(folder);
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        clickRow(row, 2);
        ASSERT_TRUE(waitForLoad(name));
        GuiTest::pump(50);
    };
    load("dir/Leads", "LD Soft Lead");
    EXPECT_EQ(shownCount(), 1);
    load("dir/Leads", "LD Bright Lead");
    load("dir/Pads", "PD Warm Pad");
    EXPECT_EQ(shownCount(), 3);
    EXPECT_EQ(librarian().getSelectedFolderRows(), juce::Array<int>{librarian().indexOfFolder("dir/Pads")});
    // The same sound again moves its entry up; the count stays.
    clickRow(rowOf("PD Warm Pad"), 2);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !io().isBusy(); }));
    GuiTest::pump(50);
    EXPECT_EQ(shownCount(), 3);
}

// Another process writes a preset into "User presets" (the command-line tool's init sound) while the user works in
// the editor: the file is listed, and the highlight stays on the sound that plays, also after the library is
// scanned again, so Return loads that sound again and not the new file.
TEST_F(FrontPanelPresetsThreaded, APresetWrittenByAnotherProcessLeavesTheHighlightOnTheSoundThatPlays)
{
    clickFolder("dir/Leads");
    clickRow(rowOf("LD Soft Lead"), 2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    GuiTest::pump(50);
    auto& table = librarian().getResultTable();
    table.grabKeyboardFocus();
    const auto playing = getStringHash("dir/Leads/LD Soft Lead");
    ASSERT_EQ(librarian().getSelectedPresetId(), playing);

    writeFromAnotherProcess();
    EXPECT_EQ(librarian().getFolderRows()[librarian().indexOfFolder("usr/User presets")].count, 1) << "listed";
    EXPECT_EQ(librarian().getSelectedPresetId(), playing) << "once the file is there";

    auto db = PresetNameCache::getInstance();
    db->startScan(true);
    db->waitForScan();
    GuiTest::pump(100);
    EXPECT_EQ(librarian().getSelectedPresetId(), playing) << "after the scan";
    EXPECT_EQ(librarian().getSelectedFolderRows(), juce::Array<int>{librarian().indexOfFolder("dir/Leads")});

    engine().preset.properties.output = 11;
    ASSERT_TRUE(table.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    EXPECT_EQ(engine().preset.properties.output, 60) << "Return loads the sound that plays again";

    // A preset saved here becomes the sound that plays: it is shown at once, in its folder.
    saveUserPreset("My Lead");
    const auto saved = getStringHash("usr/User presets/LD My Lead");
    EXPECT_TRUE(GuiTest::runUntil([&] { return !io().isBusy() && librarian().getSelectedPresetId() == saved; }, 20000));
    EXPECT_EQ(librarian().getSelectedFolderRows(), juce::Array<int>{librarian().indexOfFolder("usr/User presets")});
}

// The retro front-end's librarian keeps the same rule: a preset another process writes joins its lists and the
// highlight stays on the sound that plays; a preset saved here is shown at once.
TEST_F(FrontPanelPresetsThreaded, TheRetroLibrarianLeavesItsHighlightOnTheSoundThatPlays)
{
    front().showPage(PluginEditor_Front::retroPage);
    auto& retro = front().getRetro().getLibrarian();
    auto& folders = retro.getFolders();
    auto& results = retro.getResults();
    const auto selectedFolderKey = [&]
    {
        const auto rows = folders.getSelectedRows();
        return rows.size() == 1 && rows[0] < folders.rows.size() ? folders.rows.getReference(rows[0]).entry.path
                                                                 : juce::String();
    };
    ASSERT_GE(folders.findRow("dir/Leads"), 0);
    folders.selectRow(folders.findRow("dir/Leads"));
    GuiTest::pump(20);
    const int soft = results.findRow(PresetPath("dir/Leads/LD Soft Lead", 0));
    ASSERT_GE(soft, 0);
    results.selectRow(soft);
    results.grabKeyboardFocus();
    ASSERT_TRUE(results.keyPressed(juce::KeyPress(juce::KeyPress::rightKey))); // its load key
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    GuiTest::pump(50);
    ASSERT_TRUE(results.hasKeyboardFocus(true));
    const auto playing = getStringHash("dir/Leads/LD Soft Lead");
    ASSERT_EQ(retro.getSelectedPresetId(), playing);

    writeFromAnotherProcess();
    EXPECT_EQ(folders.rows.getReference(folders.findRow("usr/User presets")).count, 1) << "listed";
    EXPECT_EQ(retro.getSelectedPresetId(), playing);
    EXPECT_EQ(selectedFolderKey(), "dir/Leads");

    saveUserPreset("My Lead");
    const auto saved = getStringHash("usr/User presets/LD My Lead");
    EXPECT_TRUE(GuiTest::runUntil([&] { return !io().isBusy() && retro.getSelectedPresetId() == saved; }, 20000));
    EXPECT_EQ(selectedFolderKey(), "usr/User presets");
}
