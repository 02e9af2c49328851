// The header's smaller parts and the menus the editor shell fills: load progress, the MIDI-learn arrows,
// likes, templates and the default preset, the folder menu, the user menu, the back panel's legal notices and
// the layout decorations.
#include "FileDialogTestSupport.h"
#include "GuiTestSupport.h"
#include "MenuTestSupport.h"

#include "content/library/ExpansionExport.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/AsyncPresetIO.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/GUI_InstanceTuning.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PresetMenu.h"
#include "gui/pages/instance/GUI_Instance.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/usersamples/InstrumentImportDialogs.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "state/presets/ComponentPresetIO.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tests/content/LogCapture.h"
#include "tests/gui/EditorLibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>

using namespace Tarq;

namespace
{
// Maps each entry's text to whether it can be chosen. The tests read it in two ways: at() throws
// when the text is not in the menu, which fails the test, so EXPECT_FALSE on at() means present
// but disabled; count() asks for presence alone.
std::map<juce::String, bool> entriesOf(const juce::PopupMenu& menu)
{
    return GuiTest::menuEntries(menu);
}

using GuiTest::findOpenDialog;

// Searches submenus too (the iterator's second argument) and returns a copy of the first match's
// action, whether or not that entry is enabled. With no match the result is an empty function, and
// since the callers invoke it straight away, a renamed entry ends in std::bad_function_call
// instead of passing unnoticed.
std::function<void()> actionOf(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text) return it.getItem().action;
    return {};
}

} // namespace

// Drives the load line without an editor, first with no width and then 100 pixels wide, and reads
// back the stored value.
TEST(LoadProgress, MovesInSixteenthsOfAPixel)
{
    GUI_LoadProgress progress;
    progress.setProgress(0.5f);
    EXPECT_EQ(progress.getProgress(), 0.0f) << "a line without size takes nothing";
    progress.setSize(100, 2);
    // At 100 pixels wide a sixteenth of a pixel is 1/1600 = 0.000625 of the line. 0.0004 is 0.64
    // of such a step and rounds up to one, 0.0003 is 0.48 of a step and rounds down to none.
    // Values outside 0 to 1 are clamped, and a NaN counts as 0.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f},      {0.0004f, 0.000625f}, {0.0003f, 0.0f},
                                             {-1.0f, 0.0f},     {2.0f, 1.0f},         {std::nanf(""), 0.0f}};
    // The same object takes the cases in turn, so each one also replaces the value before it: the
    // NaN follows a full line and must bring it back to 0, not leave it at 1.
    for (const auto& [given, stored] : cases)
    {
        progress.setProgress(given);
        EXPECT_FLOAT_EQ(progress.getProgress(), stored) << given;
    }
}

// Checks both halves of what the factory returns: the component, and whether it belongs behind the
// others.
TEST(LayoutDecorations, MakeTheInspectorsPiecesAndNothingElse)
{
    for (const auto& [name, back] : std::initializer_list<std::pair<const char*, bool>>{
             {"line", false}, {"bk", true}, {"visBack", true}, {"divider", true}})
    {
        const auto [component, toBack] = createLayoutDecoration(name);
        // The factory hands over a bare pointer, so ownership is taken here and the component goes
        // at the end of each turn.
        std::unique_ptr<juce::Component> owned(component);
        EXPECT_NE(component, nullptr) << name;
        EXPECT_EQ(toBack, back) << name;
    }
    // The name has to match as a whole: "lines" begins with the valid "line" and still gives
    // nothing, and neither does an empty name.
    EXPECT_EQ(createLayoutDecoration("lines").first, nullptr);
    EXPECT_EQ(createLayoutDecoration("").first, nullptr);
}

// Fixture for the tests that need a whole editor with a small preset library: it supplies the
// library's contents and two ways to reach a component preset list, while the base class owns the
// editor, the window and the folders.
class EditorShell : public test::EditorLibraryFixture
{
  protected:
    // The tests name these files by several keys. Leads/LD Soft Lead.fxp is in the folder
    // "dir/Leads", is the default preset "dir/Leads/LD Soft Lead" and is liked as "Leads/LD Soft
    // Lead". A renamed file or folder has to be changed in all of these places.
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Leads").getChildFile("LD Soft Lead.fxp"), 60);
        // One preset per folder is part of what the tests expect: the deletion test takes row 0 of
        // Pads as this sound and reads "1 presets" for Leads.
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
    }

    // A component preset list opened as a user opens it, and the file a preset saved as "Kept" lands in: the
    // editor's own list (MIDI maps, placed in an area) and a page's (the envelope's, placed at its button).
    struct PresetList
    {
        // Labels the list in failure traces and, with the spaces turned into dashes, in the
        // snapshot file names.
        juce::String what;
        // Opens the list in the current editor and returns its frame, or null when the expected
        // page or panel type is not there. Callers check for null and for isShowing() before they
        // use it.
        std::function<GUI_PresetListboxFrame*()> open;
        const char* fileName;
    };
    // Built per call, with functions that capture the fixture, so the result must not outlive the
    // test. Nothing opens until a test calls open(), which lets a loop finish with one list before
    // it brings up the next.
    std::vector<PresetList> presetLists()
    {
        return {{"midi maps",
                 [this]
                 {
                     // The same entry closes the panel when it is already open, so this needs to
                     // start from a closed one.
                     actionOf(header().getAvatar().buildMenu(), "Presets...")();
                     return dynamic_cast<GUI_PresetListboxFrame*>(editor->getMidiMapPanel());
                 },
                 "Kept.midimap"},
                {"envelope",
                 [this]() -> GUI_PresetListboxFrame*
                 {
                     front().showPage(PluginEditor_Front::layersPage);
                     GuiTest::pump(20);
                     auto* page = dynamic_cast<GUI_Layer*>(front().getPage(PluginEditor_Front::layersPage));
                     if (page == nullptr) return nullptr;
                     auto& env = page->getFrame().getRow(0)->item.getModEnvelope();
                     // triggerClick() posts the click as a message instead of running it here, so
                     // the loop has to turn before the popup can be asked for its frame.
                     env.getPage(1).preset.triggerClick();
                     GuiTest::pump(20);
                     return env.getPresetPopup().getPopup();
                 },
                 "Kept.env"}};
    }
};

TEST_F(EditorShell, ArrowsOpenTheirMidiLearnMenuOnARightClickAndStepOnAPlainOne)
{
    std::vector<unsigned char*> menus;
    const auto previous = MidiPathButton::showMidiLearnMenu;
    // Swaps the menu for a recorder, so no real popup opens and the test can see which assignment
    // slot the arrow asks to learn. The recorder refers to the local vector.
    MidiPathButton::showMidiLearnMenu = [&](juce::Component&, Tolven*, unsigned char* slot) { menus.push_back(slot); };
    auto& next = header().getNextButton();
    const auto centre = next.getLocalBounds().getCentre().toFloat();
    // A right click and a left click with Ctrl held both count as asking for the menu. The events
    // go straight to the arrow's own handlers, so neither the display's pointer nor the keyboard
    // focus plays a part.
    for (const auto mods : {juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)})
    {
        const auto e = GuiTest::mouseAt(next, centre, mods);
        next.mouseDown(e);
        next.mouseUp(e);
    }
    GuiTest::pump(30);
    ASSERT_EQ(menus.size(), 2u);
    // Compares addresses, not values: the menu gets a pointer into the engine's controller table,
    // so a learned controller lands in exactly this slot.
    EXPECT_EQ(menus[0], &engine().instance.midiLearn.controllers[MIDILEARN_PRESET::kNextPreset]);
    EXPECT_EQ(engine().eventFifo.pop(), 0) << "a menu click steps nothing";
    // Without an engine the menu has nothing to learn for.
    next.engine = nullptr;
    const auto e = GuiTest::mouseAt(next, centre, juce::ModifierKeys::rightButtonModifier);
    next.mouseUp(e);
    EXPECT_EQ(menus.size(), 2u);
    next.engine = &engine();
    // The hook is static and outlives the test, while the recorder refers to a local, so the
    // earlier function goes back in.
    MidiPathButton::showMidiLearnMenu = previous;
}

// Follows a like from the button to the name cache and back to the header, where it has to be
// found again from the loaded sound alone.
TEST_F(EditorShell, TheHeartLikesTheLoadedPresetByItsFolderAndName)
{
    const auto file = presets().getChildFile("Leads/LD Soft Lead.fxp");
    front().loadPresetFile(file);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    auto db = PresetNameCache::getInstance();
    // The starting state is read, not assumed, and the checks below ask for its opposite, so the
    // test works whichever way the cache begins.
    const bool before = db->isLiked("Leads/LD Soft Lead");
    header().getLikeButton().triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(db->isLiked("Leads/LD Soft Lead"), !before);
    EXPECT_EQ(header().getLikeButton().getToggleState(), !before);
    header().update();
    EXPECT_EQ(header().getLikeButton().getToggleState(), !before) << "the header finds the like by the sound's folder";
    if (!before) db->toggleLike("Leads/LD Soft Lead");
}

// Works through the preset menu by running its entries' actions directly, first with nothing
// chosen, then for each template, then with a default preset set.
TEST_F(EditorShell, TemplatesAndTheDefaultPresetComeFromTheMenu)
{
    const auto menu = header().buildPresetMenu();
    const auto entries = entriesOf(menu);
    EXPECT_FALSE(entries.at("Reset to default preset")) << "no default preset chosen";
    EXPECT_FALSE(entries.at("Save expansion bank")) << "no library folder selected";
    // With no folder selected the entry still carries a folder name, the one that "dir/None"
    // yields. The expected text comes from the same function as the display name, so a change in
    // its wording does not break the check.
    EXPECT_EQ(entries.count("Save preset to '" + getPresetFolderDisplayName("dir/None") + "'"), 1u);

    // Every template is a program of its own; the one of 2 OSC + 2 WT plays four oscillators.
    juce::StringArray names;
    for (const auto& t : PresetMenu::templates())
    {
        // Entries without a text cannot be found by actionOf(), so they are passed over.
        if (juce::String(t.text).isEmpty()) continue;
        const int entriesBefore = engine().undoManager.getNumEntries();
        actionOf(menu, t.text)();
        GuiTest::pump(20);
        // Collects distinct names: two templates that load under the same name would count once,
        // and the total below would fall short of nine.
        names.addIfNotAlreadyThere(loadedName());
        EXPECT_EQ(EditorText::readField(engine().preset.properties.collection, 64), "User Preset") << t.text;
        // Loading a template may add to the undo history or leave its length as it is, but must
        // not shorten it.
        EXPECT_GE(engine().undoManager.getNumEntries(), entriesBefore) << t.text;
    }
    EXPECT_EQ(names.size(), 9) << names.joinIntoString(", ");
    actionOf(menu, "2 OSC + 2 WT")();
    int voices = 0;
    // A slot holding anything other than 0 is occupied. Two plain oscillators and two wavetables
    // make 2 + 2 = 4 of the 64 slots, so a leftover from the templates loaded before would show as
    // a higher count.
    for (int slot = 0; slot < 64; ++slot)
        voices += engine().preset.layers[0].sourceOsc.oscillators[slot] != 0 ? 1 : 0;
    EXPECT_EQ(voices, 4);

    // The default preset is a preset key; the menu offers it once its file is there.
    engine().preferences->defaultPreset = "dir/Leads/LD Soft Lead";
    // Whether an entry is enabled is settled while the menu is built, so the change of preference
    // shows in a new menu and not in the one made above.
    const auto withDefault = header().buildPresetMenu();
    EXPECT_TRUE(entriesOf(withDefault).at("Reset to default preset"));
    actionOf(withDefault, "Reset to default preset")();
    EXPECT_TRUE(waitForLoad("LD Soft Lead"));
    // A key that leads outside the preset folders is no default preset.
    engine().preferences->defaultPreset = "dir/../../../etc/passwd";
    EXPECT_EQ(PresetMenu::findDefaultPresetFile(*editor), juce::File());
}

// Fills the folder menu for three situations in turn: no selection, a visible folder and a hidden
// folder. Each needs a new PopupMenu, since filling adds to the one it is given.
TEST_F(EditorShell, FolderMenuOffersWhatTheSelectionAllows)
{
    engine().contentDeveloper = true;
    auto& lib = librarian();
    lib.setSelectedFolderRows({});
    juce::PopupMenu none;
    front().fillFolderMenu(none);
    auto entries = entriesOf(none);
    EXPECT_TRUE(entries.at("Hide"));
    // These act on a selected folder. at() makes the check stricter than absence would be: they
    // must be in the menu and greyed out.
    for (const char* off : {"Reveal Presets", "Reveal Samples", "Generate Previews", "Export Expansion...",
                            "Batch Process Expansion", "Check Presets for Errors"})
        EXPECT_FALSE(entries.at(off)) << off;
    // These need no folder, so they stay enabled while nothing is selected.
    for (const char* on : {"Import Expansion...", "Extract OVS", "Generate XP Stats", "Generate OVS Stats"})
        EXPECT_TRUE(entries.at(on)) << on;

    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Leads")});
    juce::PopupMenu leads;
    front().fillFolderMenu(leads);
    entries = entriesOf(leads);
    // "Reveal Samples" and "Batch Process Expansion" are left out of this list, so the test says
    // nothing about them for a folder that has presets alone.
    for (const char* on : {"Hide", "Reveal Presets", "Generate Previews", "Export Expansion...", "Check Presets for Errors"})
        EXPECT_TRUE(entries.at(on)) << on;
    EXPECT_TRUE(front().isSelectedFolderInLibrary());
    EXPECT_TRUE(entriesOf(header().buildPresetMenu()).at("Save expansion bank"));

    // Hiding moves on and hides the folder; with more than half hidden the entry reads "Unhide".
    actionOf(leads, "Hide")();
    auto db = PresetNameCache::getInstance();
    EXPECT_TRUE(db->isFolderHidden("dir/Leads"));
    // Hiding moved the selection away, so the folder is selected again. It is then the only one
    // selected and it is hidden, one of one, which is more than half and turns the entry into
    // "Unhide".
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Leads")});
    juce::PopupMenu hidden;
    front().fillFolderMenu(hidden);
    EXPECT_EQ(entriesOf(hidden).count("Unhide"), 1u);
    // The name cache is shared through getInstance(), so the hidden flag is taken off again for
    // whoever uses it next.
    db->setFolderHidden("dir/Leads", false);
}

// Starts one of the long-running tools from its menu entry and waits until the front says it has
// finished.
TEST_F(EditorShell, FolderMenuToolsRunBehindAProgressDialogAndWriteTheirReport)
{
    engine().contentDeveloper = true;
    auto& lib = librarian();
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Leads")});
    juce::PopupMenu leads;
    front().fillFolderMenu(leads);
    const auto report = Paths::desktopFolder().getChildFile("Orvel XP Stats.txt");
    // A report left by an earlier run would satisfy the checks below without the tool having done
    // anything.
    report.deleteFile();
    actionOf(leads, "Generate XP Stats")();
    // The tool may already be done when the action returns, so either sign will do: it is still
    // running, or its report is there.
    EXPECT_TRUE(front().isToolRunning() || report.existsAsFile());
    // The wait's result is not looked at here. If the time runs out, the check on the next line
    // reports it.
    GuiTest::runUntil([&] { return !front().isToolRunning(); });
    EXPECT_FALSE(front().isToolRunning());
    EXPECT_TRUE(report.existsAsFile());
    EXPECT_TRUE(report.loadFileAsString().isNotEmpty());
}

TEST_F(EditorShell, UserMenuOpensTheSkinBrowserTheMidiMapsAndTakesScreenshots)
{
    auto& avatar = header().getAvatar();
    auto entries = entriesOf(avatar.buildMenu());
    for (const char* item : {"Save screenshot to desktop", "Presets...", "Reset", "Show version history", "Show log window"})
        EXPECT_EQ(entries.count(item), 1u) << item;

    // The process's skin list, made before this test's folders, is shown this test's skin folder too.
    const auto family = library.getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    family.createDirectory();
    family.getChildFile("Dusk.json").replaceWithText(R"({"colors": {"containerFG": "#123456"}})");
    auto& skins = *engine().mainSkins;
    // The skin list belongs to the whole process, so its folders, and further down its extension
    // pattern, are kept to be put back at the end.
    const auto folders = skins.getFolders();
    if (folders.isEmpty())
        skins.addFolder(family);
    else
        skins.setFolder(0, family);
    const auto extension = skins.extension;
    // The pattern has to cover .json for Dusk.json to count as a skin, and has to be in place
    // before scan() looks through the folder.
    skins.extension = ".zip;.json";
    skins.clear();
    skins.scan();
    // The names reach the editor some time after scan() returns, and the menu's "Skin browser..."
    // entry is checked for being enabled right after this.
    GuiTest::runUntil([&] { return !editor->getSkinNames().isEmpty(); });
    ASSERT_TRUE(entriesOf(avatar.buildMenu()).at("Skin browser..."));
    actionOf(avatar.buildMenu(), "Skin browser...")();
    ASSERT_TRUE(editor->isSkinBrowserOpen());
    EXPECT_EQ(editor->getSkinBrowser()->getNumTiles(), 2) << "Default and Dusk";
    // Choosing the entry a second time closes what the first one opened. "Presets..." below
    // behaves the same way.
    actionOf(avatar.buildMenu(), "Skin browser...")();
    EXPECT_FALSE(editor->isSkinBrowserOpen());

    actionOf(avatar.buildMenu(), "Presets...")();
    ASSERT_TRUE(editor->isMidiMapPanelOpen());
    EXPECT_EQ(editor->getMidiMapPanel()->getParentComponent(), &front());
    actionOf(avatar.buildMenu(), "Presets...")();
    EXPECT_FALSE(editor->isMidiMapPanelOpen());
    // 3 is there just to differ from the 97 that "Reset" must bring back.
    engine().instance.midiLearn.controllers[MIDILEARN_PRESET::kNextPreset] = 3;
    actionOf(avatar.buildMenu(), "Reset")();
    EXPECT_EQ(engine().instance.midiLearn.controllers[MIDILEARN_PRESET::kNextPreset], 97);

    // The screenshot goes into the "Orvel" folder of TARQ_SCREENSHOT_FOLDER.
    const auto shots = home.getChildFile("shots");
    ::setenv("TARQ_SCREENSHOT_FOLDER", shots.getFullPathName().toRawUTF8(), 1);
    // The action reads the variable while it runs, so it can be unset immediately afterwards
    // without affecting this picture, and the next one falls back to the desktop folder.
    actionOf(avatar.buildMenu(), "Save screenshot to desktop")();
    ::unsetenv("TARQ_SCREENSHOT_FOLDER");
    const auto files = shots.getChildFile("Orvel").findChildFiles(juce::File::findFiles, false, "*.png");
    ASSERT_EQ(files.size(), 1);
    EXPECT_GT(files[0].getSize(), 1000);
    // Without it, the desktop is the one of ORVEL_HOME.
    {
        // Both the action and the getenv() below have to run while this object is alive, so that
        // they agree on the home folder.
        const test::ScopedHome own("screenshot-home");
        actionOf(avatar.buildMenu(), "Save screenshot to desktop")();
        const auto desktop = juce::File(juce::String(std::getenv("ORVEL_HOME"))).getChildFile("desktop");
        const auto shot = desktop.findChildFiles(juce::File::findFiles, false, "*.png");
        ASSERT_EQ(shot.size(), 1) << desktop.getFullPathName();
        // The file has the same name in both places: the setting changes the folder and nothing
        // else.
        EXPECT_EQ(shot[0].getFileName(), files[0].getFileName());
    }
    family.deleteRecursively();
    // Undoes the set-up in the same order, folder and pattern first. The clear and the new scan
    // then drop Dusk from the list, which otherwise would still show a skin whose file is gone.
    skins.setFolder(0, folders.isEmpty() ? juce::File() : folders[0]);
    skins.extension = extension;
    skins.clear();
    skins.scan();
}

// The maps panel as a user works it: type a name and save, see the map listed, load it back with a double
// click; a refused name, an overwrite without the question and a map that cannot be written each say so.
TEST_F(EditorShell, MidiMapsPanelSavesListsAndLoadsTheAssignments)
{
    // A reference to the live controller table, so writing to it is the same as learning a
    // controller, and a loaded map shows in it at once.
    auto& learn = engine().instance.midiLearn.controllers;
    auto& prefs = *engine().preferences;
    const bool confirm = prefs.confirmFileOps;
    actionOf(header().getAvatar().buildMenu(), "Presets...")();
    auto* panel = dynamic_cast<GUI_PresetListboxFrame*>(editor->getMidiMapPanel());
    ASSERT_NE(panel, nullptr);
    const auto folder = ComponentPresetIO::userPresetsFolder();
    // Setting the text with notification lets the frame hear of the name as if it had been typed.
    // The button's click is posted, so the file, the new row or a dialog can be expected after the
    // pump and not before.
    const auto save = [&](const juce::String& name)
    {
        panel->getNameField().setText(name, true);
        panel->getSaveButton().triggerClick();
        GuiTest::pump(20);
    };

    learn[9] = 20; // main cutoff
    save("Knobs");
    const auto file = folder.getChildFile("Knobs.midimap");
    ASSERT_TRUE(file.existsAsFile());
    // The file stores the assignment under the parameter's name, not under its index 9.
    EXPECT_TRUE(file.loadFileAsString().contains("\"mainCutoff\": 20"));
    // Finds a map by its file, since rows can shift whenever another one is saved. -1 means it is
    // not listed.
    const auto rowOf = [&](const juce::File& f)
    {
        for (int r = 0; r < panel->list.getNumRows(); ++r)
            if (panel->list.getFile(r) == f) return r;
        return -1;
    };
    const int row = rowOf(file);
    ASSERT_GE(row, 0) << "the saved map is listed";

    // Moves the assignment off the saved value, so that the 20 after the double click can have
    // come only from the file.
    learn[9] = 5;
    panel->list.listBoxItemDoubleClicked(row, GuiTest::mouseAt(panel->list, {10.0f, 10.0f}));
    EXPECT_EQ(learn[9], 20);
    EXPECT_EQ(prefs.midiMap.value("mainCutoff", -1), 20) << "the loaded map is the next instance's too";

    auto* host = editor->getSkinSupport();
    // The slash would make "a/b" a file in a subfolder. The name is refused with a dialog, titled
    // "Rename preset" although this is a save, and no folder "a" may appear.
    save("a/b");
    auto* refused = findOpenDialog(*host, "Rename preset");
    ASSERT_NE(refused, nullptr);
    refused->close();
    EXPECT_FALSE(folder.getChildFile("a").exists());

    // With confirmation off, saving under an existing name replaces the file without a question:
    // the 20 in Knobs becomes 33.
    prefs.confirmFileOps = false;
    learn[9] = 33;
    save("Knobs");
    EXPECT_EQ(findOpenDialog(*host, "Overwrite preset"), nullptr);
    EXPECT_TRUE(file.loadFileAsString().contains("\"mainCutoff\": 33"));
    save("Faders");
    EXPECT_GE(rowOf(folder.getChildFile("Faders.midimap")), 0) << "a second map is listed too";

    // A folder with a file in it where the map would go: nothing can be written there.
    folder.getChildFile("Blocked.midimap").getChildFile("inside").create();
    save("Blocked");
    auto* failed = findOpenDialog(*host, "Save preset error");
    ASSERT_NE(failed, nullptr);
    failed->close();
    EXPECT_TRUE(folder.getChildFile("Blocked.midimap").isDirectory());

    // Without a user folder a map is not saved into the content root: no file, no dialog, the log says why.
    const auto user = getUserFolder();
    // An empty folder stands for a user who has none set. It is put back right after the save,
    // before the checks that follow.
    setUserFolder({});
    {
        // The capture covers this one save, so the count of 1 also means the reason is logged once
        // and not repeated.
        const test::LogCapture log;
        save("Homeless");
        EXPECT_EQ(log.count("\"Homeless.midimap\" was not saved: no user folder is set"), 1);
    }
    setUserFolder(user);
    EXPECT_FALSE(Paths::contentRootFolder().getChildFile("User presets").getChildFile("Homeless.midimap").exists());
    EXPECT_FALSE(folder.getChildFile("Homeless.midimap").exists());
    EXPECT_EQ(findOpenDialog(*host, "Rename preset"), nullptr);

    prefs.confirmFileOps = confirm;
    file.deleteFile();
    folder.getChildFile("Faders.midimap").deleteFile();
    // Blocked.midimap is a folder with a file inside, which deleteFile() would not remove.
    folder.getChildFile("Blocked.midimap").deleteRecursively();
}

// A component preset list in the frame the editor builds, worked from its row menu with confirmation on:
// "Delete..." asks with the editor's dialog, "Cancel" keeps the file and "Delete" removes it and its row; a new
// name the list refuses says why. The editor's own list (MIDI maps) and a page's (the envelope's) alike.
TEST_F(EditorShell, ComponentPresetListsAskBeforeDeletingAndSayWhyANameIsRefused)
{
    auto& dialog = editor->getMessageDialog();
    // The questions come up only with confirmation on, and the test relies on that being the
    // fixture's starting state.
    ASSERT_TRUE(engine().preferences->confirmFileOps);
    ASSERT_TRUE(window->takeKeyboardFocus());
    // The dialog answered with the pointer, as a user answers it.
    const auto answer = [&](const juce::String& title, int button)
    {
        // Waits for the dialog and returns its question. When none comes, or one with another
        // title, the text returned is such as 'no "Delete preset" dialog', which holds none of the
        // phrases the callers look for, so their check fails instead of a wrong button being
        // pressed.
        if (!GuiTest::runUntil([&] { return dialog.isOpen(); }) || !dialog.getTitle().startsWith(title))
            return juce::String("no \"" + title + "\" dialog");
        const auto asked = dialog.getDescription();
        auto& pressed = dialog.getButton(button);
        const auto centre = pressed.getLocalBounds().getCentre().toFloat();
        // The click goes through the window's peer and not through triggerClick(), so that the
        // list sees the press land outside itself, as it would with a user. That is what the check
        // that the frame is still showing depends on.
        GuiTest::sendPointer(pressed, centre, juce::ModifierKeys::leftButtonModifier);
        GuiTest::sendPointer(pressed, centre, {});
        GuiTest::pump(50);
        return asked;
    };
    for (const auto& o : presetLists())
    {
        SCOPED_TRACE(o.what);
        auto* frame = o.open();
        ASSERT_TRUE(frame != nullptr && frame->isShowing());
        frame->getNameField().setText("Kept", true);
        frame->getSaveButton().triggerClick();
        GuiTest::pump(30);
        const auto file = ComponentPresetIO::userPresetsFolder().getChildFile(o.fileName);
        ASSERT_TRUE(file.existsAsFile());
        auto& list = frame->list;
        // Looked up again at each use: saving "Taken" or deleting "Kept" can change which row the
        // file is in.
        const auto rowOf = [&]
        {
            for (int r = 0; r < list.getNumRows(); ++r)
                if (list.getFile(r) == file) return r;
            return -1;
        };
        ASSERT_GE(rowOf(), 0);

        actionOf(list.buildRowMenu(rowOf()), "Rename...")();
        // "Rename..." edits in place, so its text field is found among the list's own children.
        auto* field = GuiTest::findChild<juce::TextEditor>(list);
        ASSERT_NE(field, nullptr);
        field->setText("a/b", juce::dontSendNotification);
        // The return key commits the name. Setting the text before it changes nothing but the
        // field.
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(answer("Rename preset", 0).contains("can not contain"));
        EXPECT_TRUE(file.existsAsFile());
        // A name another preset of the list has is refused for that reason.
        frame->getNameField().setText("Taken", true);
        frame->getSaveButton().triggerClick();
        GuiTest::pump(30);
        const auto taken = file.getSiblingFile("Taken" + file.getFileExtension());
        ASSERT_TRUE(taken.existsAsFile());
        ASSERT_GE(rowOf(), 0);
        actionOf(list.buildRowMenu(rowOf()), "Rename...")();
        // Each "Rename..." is followed by a fresh search, since the pointer from the earlier one
        // need not be the field now shown.
        field = GuiTest::findChild<juce::TextEditor>(list);
        ASSERT_NE(field, nullptr);
        field->setText("Taken", juce::dontSendNotification);
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(answer("Rename preset", 0).contains("*Taken* already exists"));
        EXPECT_TRUE(file.existsAsFile());
        EXPECT_TRUE(taken.existsAsFile());
        ASSERT_TRUE(frame->isShowing());
        ASSERT_TRUE(frame->isShowing()) << "a click on the dialog is not a click away from the list";

        // Asked twice, with both answers: button 0 is "Cancel" and must leave file and row alone,
        // button 1 is "Delete" and must remove both.
        actionOf(list.buildRowMenu(rowOf()), "Delete...")();
        EXPECT_TRUE(answer("Delete preset", 0).contains("*Kept*"));
        EXPECT_TRUE(file.existsAsFile()) << "Cancel keeps it";
        EXPECT_GE(rowOf(), 0);
        actionOf(list.buildRowMenu(rowOf()), "Delete...")();
        EXPECT_TRUE(answer("Delete preset", 1).contains("*Kept*"));
        EXPECT_FALSE(file.exists());
        ASSERT_TRUE(frame->isShowing());
        EXPECT_EQ(rowOf(), -1) << "its row goes with it";
    }
}

// The name in a component preset list's field as the frame draws it: the field's left part (where a short name
// goes) holds a line of ink that stands out from the field's own colour, taken at its empty right end.
namespace
{
// Judges legibility from pixels and not from the field's text, since a field can hold the right
// text and still draw it in its own background colour or clipped. The picture is also saved, for
// example as preset-list-name-midi-maps-typed.png.
void expectNameShows(GUI_PresetListboxFrame& frame, const juce::String& view)
{
    const auto picture = GuiTest::paintToImage(frame);
    GuiTest::writeSnapshot(picture, "preset-list-name-" + view.replaceCharacter(' ', '-'));
    auto& field = frame.getNameField();
    // The field's bounds in the frame's coordinates, which are the picture's coordinates as well.
    const auto area = frame.getLocalArea(&field, field.getLocalBounds());
    // Sampled 6 pixels in from the right edge at mid-height. This is the background only as long
    // as the name is too short to reach that far.
    const auto back = picture.getPixelAt(area.getRight() - 6, area.getCentreY());
    const auto standsOut = [&](juce::Colour c)
    {
        // Adds up the three channel differences, giving 0 to 765. A grey 50 levels away from the
        // background gives 50 + 50 + 50 = 150 and just counts; fainter edge pixels do not.
        const int difference = std::abs(c.getRed() - back.getRed()) + std::abs(c.getGreen() - back.getGreen()) +
                               std::abs(c.getBlue() - back.getBlue());
        return difference >= 150;
    };
    juce::Rectangle<int> ink;
    int pixels = 0;
    // Leaves out 2 pixels at the top, bottom and left, so that the field's outline is not taken
    // for text, and stops at the middle, where a short name has ended.
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getCentreX(); ++x)
            if (standsOut(picture.getPixelAt(x, y)))
            {
                ++pixels;
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
            }
    // "Kept" at a readable size: wider and taller than a caret, with some body.
    EXPECT_GE(pixels, 40) << view << ": " << pixels << " pixels of ink";
    EXPECT_GE(ink.getWidth(), 18) << view;
    EXPECT_GE(ink.getHeight(), 7) << view;
}
} // namespace

// What a user types into a component preset list's name field shows while typed, and so does the name of a preset
// loaded from the list.
TEST_F(EditorShell, ComponentPresetListsShowTheNameInTheirField)
{
    ASSERT_TRUE(window->takeKeyboardFocus());
    for (const auto& o : presetLists())
    {
        SCOPED_TRACE(o.what);
        auto* frame = o.open();
        ASSERT_TRUE(frame != nullptr && frame->isShowing());
        auto& field = frame->getNameField();
        const auto centre = field.getLocalBounds().getCentre().toFloat();
        // A press and release through the peer gives the field the keyboard focus the way a user
        // does, which the typing below depends on.
        GuiTest::sendPointer(field, centre, juce::ModifierKeys::leftButtonModifier);
        GuiTest::sendPointer(field, centre, {});
        GuiTest::pump(20);
        ASSERT_TRUE(field.hasKeyboardFocus(false));
        auto* peer = window->content.getPeer();
        // The keys go to the peer, which passes them to whatever has the focus. The character is
        // given twice, as key code and as text, because a text editor inserts the text character.
        for (const auto ch : juce::String("Kept"))
            peer->handleKeyPress(juce::KeyPress(int(ch), {}, ch));
        GuiTest::pump(20);
        ASSERT_EQ(field.getText(), "Kept");
        expectNameShows(*frame, o.what + " typed");

        frame->getSaveButton().triggerClick();
        GuiTest::pump(30);
        const auto file = ComponentPresetIO::userPresetsFolder().getChildFile(o.fileName);
        ASSERT_TRUE(file.existsAsFile());
        // Emptied first, so that the name shown after the double click has to come from loading
        // and is not left over from typing.
        field.setText({}, juce::dontSendNotification);
        auto& list = frame->list;
        int row = -1;
        for (int r = 0; r < list.getNumRows(); ++r)
            if (list.getFile(r) == file) row = r;
        ASSERT_GE(row, 0);
        list.listBoxItemDoubleClicked(row, GuiTest::mouseAt(list, {10.0f, 10.0f}));
        GuiTest::pump(30);
        ASSERT_EQ(field.getText(), "Kept");
        expectNameShows(*frame, o.what + " loaded");
        file.deleteFile();
    }
}

// Replaces the network fetch with a local answer and checks the dialog for a text and for none.
TEST_F(EditorShell, VersionHistoryShowsTheServersTextOrWhyNot)
{
    const auto previous = GUI_UserAvatar::fetchText;
    juce::String answer = "# 5.2.18\n\n* Front panel";
    juce::String asked;
    // The stub calls back before it returns, so the dialog can be looked for without running the
    // message loop. It holds the answer by reference, so assigning a new one below changes what
    // the next request gets.
    GUI_UserAvatar::fetchText = [&](const juce::String& address, const juce::String& post, auto done)
    {
        asked = address + "?" + post;
        done(answer);
    };
    auto* host = editor->getSkinSupport();
    const auto find = findOpenDialog;
    auto& avatar = header().getAvatar();
    avatar.showVersionHistory();
    // The version is written out here and has to change along with the one the program reports.
    EXPECT_TRUE(asked.endsWith("/version/?family=orvel&version=5.2.18"));
    auto* history = find(*host, "Version History");
    ASSERT_NE(history, nullptr);
    history->close();
    // An empty text is how a failed request looks to the caller, which then shows the error dialog
    // in place of the history.
    answer = {};
    avatar.showVersionHistory();
    auto* error = find(*host, "Error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->getDescription().contains("Can not connect to"));
    error->close();
    // The stub refers to locals of this test, so the real fetch has to be back before they go.
    GUI_UserAvatar::fetchText = previous;
}

// Turns the instrument round with the logo, opens the notices from the link on the back, and turns
// it round again with a click elsewhere.
TEST_F(EditorShell, TheLogoShowsTheBackPanelWhoseLinkListsTheLibrariesNotices)
{
    auto& logo = header().getLogo();
    const auto e = GuiTest::mouseAt(logo, logo.getLocalBounds().getCentre().toFloat());
    logo.mouseUp(e);
    ASSERT_TRUE(editor->isBackPanelShowing());
    auto& back = editor->getBack();
    const auto link = back.getLinkArea();
    // An empty area would still have a centre, and the click below would then miss the link for
    // the wrong reason.
    ASSERT_FALSE(link.isEmpty());
    back.mouseUp(GuiTest::mouseAt(back, link.getCentre().toFloat()));
    ASSERT_TRUE(back.getLegalDialog().isOpen());
    const auto& text = back.getLicenceViewer().getContent().text;
    // Each name has to be a whole heading line, either at the very start or between two line
    // breaks. "# Ogg" is therefore not found in a longer heading such as "# Ogg Vorbis".
    for (const char* notice : {"# JUCE", "# zlib", "# libpng", "# libjpeg-turbo", "# FLAC", "# Vorbis", "# Ogg",
                               "# libcurl", "# nghttp2", "# FFTW", "# libsamplerate", "# muparser", "# FreeType",
                               "# Inter typeface"})
        EXPECT_TRUE(text.contains(juce::String("\n") + notice + "\n") || text.startsWith(juce::String(notice) + "\n"))
            << notice;
    EXPECT_TRUE(text.contains("Copyright")) << "the notices are the libraries' own texts";
    back.getLegalDialog().close();
    // A click beside the link turns the instrument round again.
    back.mouseUp(GuiTest::mouseAt(back, {5.0f, 5.0f}));
    EXPECT_FALSE(editor->isBackPanelShowing());
}

TEST_F(EditorShell, DeletingAsksThroughTheEditorsDialogAndCountsTheFolderSamples)
{
    auto& dialog = editor->getMessageDialog();
    auto& lib = librarian();

    // A preset: the question names it and its folder; "Delete" removes the file and its row.
    lib.setSelectedFolderRows({lib.indexOfFolder("dir/Pads")});
    // With a single result, row 0 is certain to be PD Warm Pad.
    ASSERT_EQ(lib.getResults().size(), 1);
    lib.getResultTable().deletePreset(0);
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); }));
    EXPECT_TRUE(dialog.getDescription().contains("*PD Warm Pad* from *Pads*")) << dialog.getDescription();
    dialog.getButton(1).triggerClick();
    // The row goes some time after the click, so the test waits for the empty result list before
    // it looks for the file.
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.getResults().isEmpty(); }));
    EXPECT_FALSE(presets().getChildFile("Pads/PD Warm Pad.fxp").exists());

    // A folder: its presets and the samples that would go with it are counted in the question.
    const auto samples = library.getChildFile("Samples").getChildFile("Leads");
    // One sample lies directly in the folder and one a level deeper, so the expected 2 shows that
    // subfolders are counted. Empty files are enough, since it is the number that is checked.
    samples.getChildFile("a.sample").create();
    samples.getChildFile("deeper").getChildFile("b.sample").create();
    lib.getFolderGrid().deleteFolder(lib.indexOfFolder("dir/Leads"));
    // One dialog serves all these questions, so being open is not enough: the text tells the new
    // question from the one answered before.
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen() && dialog.getDescription().contains("folder"); }));
    EXPECT_TRUE(dialog.getDescription().contains("*Leads* containing 1 presets and 2 samples")) << dialog.getDescription();
    dialog.getButton(0).triggerClick();
    GuiTest::pump(50);
    EXPECT_TRUE(presets().getChildFile("Leads/LD Soft Lead.fxp").existsAsFile()) << "Cancel keeps the folder";

    // Clearing the history asks too.
    lib.getFolderGrid().clearHistory();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen() && dialog.getDescription().contains("history"); }));
    dialog.getButton(0).triggerClick();
}

TEST_F(EditorShell, PreferenceAndPresetInformationReachTheLibrarianAndTheHeader)
{
    // "/ui/singleClickPresetLoad": a click loads, so the preview controls go.
    auto& lib = librarian();
    // The value is changed first and the message follows, because the message carries no value,
    // just the news that something changed. It is delivered from the message loop, hence the
    // waits.
    engine().preferences->singleClickPresetLoad = true;
    editor->sendActionMessage("singleClickPresetLoad_changed");
    ASSERT_TRUE(GuiTest::runUntil([&] { return lib.isSingleClickPresetLoad(); }));
    EXPECT_FALSE(lib.getPreviewButton().isVisible());
    engine().preferences->singleClickPresetLoad = false;
    editor->sendActionMessage("singleClickPresetLoad_changed");
    ASSERT_TRUE(GuiTest::runUntil([&] { return !lib.isSingleClickPresetLoad(); }));
    EXPECT_TRUE(lib.getPreviewButton().isVisible());

    // The name, author and folder of the loaded sound become the header's preset information.
    front().loadPresetFile(presets().getChildFile("Pads/PD Warm Pad.fxp"));
    ASSERT_TRUE(waitForLoad("PD Warm Pad"));
    // Writes the author straight into the loaded sound. The header does not notice by itself; the
    // message sent next makes it build its information again.
    copyStringZeroed(engine().preset.properties.author, "Ann", 16);
    PresetNameCache::getInstance()->sendActionMessage("propertiesReady");
    ASSERT_TRUE(GuiTest::runUntil([&] { return header().getPresetInfo().contains("Ann"); }));
    EXPECT_TRUE(header().getPresetInfo().contains("PD Warm Pad\nAnn"));
    EXPECT_EQ(header().getNameEditor().getTooltip(), header().getPresetInfo());
}

// The file dialogs of the shell and the pages answer only an open editor: closed while one is up, the answer
// imports, renders, retunes or writes nothing.
TEST_F(EditorShell, FileDialogsAnsweredAfterTheEditorClosedWriteNothing)
{
    // Prepares a valid answer for each dialog: a bad file could be refused for its contents, and
    // the test would then pass without showing anything about the closed editor.
    const auto scratch = library.getChildFile("answers");
    ASSERT_TRUE(scratch.createDirectory());
    const auto instrument = scratch.getChildFile("One.sfz");
    ASSERT_TRUE(instrument.replaceWithText("<region> sample=one.wav\n"));
    // An archive of the pads, whose folder then goes: an import would bring it back.
    const auto archive = scratch.getChildFile("Pads.ovx");
    exportExpansion({"Pads", "Me", ""}, archive, [](float) {});
    ASSERT_TRUE(archive.existsAsFile());
    ASSERT_TRUE(presets().getChildFile("Pads").deleteRecursively());
    // This file and the exported archive below are named but not created here, so finding either
    // at the end means that an answer was carried out.
    const auto render = scratch.getChildFile("Soft.wav");
    const auto exported = scratch.getChildFile("Leads.ovx");
    const auto scale = scratch.getChildFile("Three.scl");
    ASSERT_TRUE(scale.replaceWithText("! Three.scl\n!\nThree steps\n 3\n!\n 150.0\n 400.0\n 2/1\n"));
    const auto cycle = scratch.getChildFile("Cycle.wav");
    {
        juce::WavAudioFormat format;
        // 4096 samples of a sine that repeats each 1024, so four whole cycles with a peak of 0.8.
        ASSERT_TRUE(test::writeAudioFile(cycle, format, 1, 4096, 44100.0, {},
                                         [](int, int i) { return 0.8f * float(std::sin(6.283185307179586 * (i % 1024) / 1024.0)); }));
    }
    const auto userSamples = OSHelpers::Samples::getSampleFolder("User Samples");
    const auto userFiles = [&] { return userSamples.findChildFiles(juce::File::findFiles, true).size(); };
    // Taken before the first dialog. The check at the end compares the number of files, so
    // whatever was in the folder already does not matter.
    const auto userFilesBefore = userFiles();

    int imports = 0;
    const auto previous = InstrumentImportDialogs::onStarted;
    // Counts the instrument imports that start, which would leave no file for the checks below to
    // find.
    InstrumentImportDialogs::onStarted = [&](InstrumentImportDialogs&) { ++imports; };
    const struct
    {
        const char* name;
        // Takes the front as an argument because the editor is rebuilt between rounds, and a
        // captured reference would point to a deleted one. An ASSERT inside leaves just this
        // function; the null check on the dialog in the loop is what ends the test.
        std::function<void(PluginEditor_Front&)> open;
        juce::File answer;
    } dialogs[] = {
        {"Import SFZ...", [](PluginEditor_Front& f) { actionOf(f.getHeader().buildPresetMenu(), "Import SFZ...")(); },
         instrument},
        {"Import Expansion...",
         [](PluginEditor_Front& f)
         {
             juce::PopupMenu menu;
             f.fillFolderMenu(menu);
             actionOf(menu, "Import Expansion...")();
         },
         archive},
        {"render", [this](PluginEditor_Front& f)
         { f.actionListenerCallback("renderPreset:" + presets().getChildFile("Leads/LD Soft Lead.fxp").getFullPathName()); },
         render},
        {"Export Expansion...",
         [this](PluginEditor_Front& f)
         {
             auto& lib = librarian();
             lib.setSelectedFolderRows({lib.indexOfFolder("dir/Leads")});
             juce::PopupMenu menu;
             f.fillFolderMenu(menu);
             actionOf(menu, "Export Expansion...")();
             // Its options first: "Export" there asks for the archive's file.
             auto* options = findOpenDialog(*editor->getSkinSupport(), "Expansion Options");
             ASSERT_NE(options, nullptr);
             options->getButton(1).triggerClick();
             // The click is posted and the file dialog follows later, so the loop runs until one
             // is listed.
             GuiTest::runUntil([] { return !FileDialog::openDialogs().empty(); });
         },
         exported},
        {"Load Microtuning",
         [](PluginEditor_Front& f)
         {
             f.showPage(PluginEditor_Front::instancePage);
             GuiTest::pump(20);
             auto* page = dynamic_cast<GUI_Instance*>(f.getPage(PluginEditor_Front::instancePage));
             ASSERT_NE(page, nullptr);
             // The synchronous notification runs the handler inside this call, as a choice from
             // the box would.
             page->getMicrotuning().setSelectedId(GUI_InstanceTuning::customId, juce::sendNotificationSync);
         },
         scale},
        {"Import Wavetable",
         [](PluginEditor_Front& f)
         {
             f.showPage(PluginEditor_Front::layersPage);
             GuiTest::pump(20);
             auto* page = dynamic_cast<GUI_Layer*>(f.getPage(PluginEditor_Front::layersPage));
             ASSERT_NE(page, nullptr);
             auto* item = page->getOscFrame().getShownItem();
             ASSERT_NE(item, nullptr);
             // Item ids are one above the kind's value, because a JUCE ComboBox uses id 0 for
             // "nothing selected".
             item->getMainSection().getKindMenu().setSelectedId(kOscWavetable + 1, juce::sendNotificationSync);
             GuiTest::pump(30);
             ASSERT_TRUE(item->getSampleSection().getImportButton().isVisible());
             item->getSampleSection().getImportButton().triggerClick();
             GuiTest::runUntil([] { return !FileDialog::openDialogs().empty(); });
         },
         cycle},
    };
    auto soundBefore = engine().preset;
    const auto tuningBefore = engine().instance.microtuning;
    for (const auto& d : dialogs)
    {
        // Each round closes its editor, so the next one starts by making another from the same
        // processor. The engine lives on through all rounds, and a change made by one answer would
        // still be there later.
        if (editor == nullptr)
        {
            editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
            window->content.addAndMakeVisible(*editor);
            GuiTest::pump(50);
        }
        const auto dialog = GuiTest::openFileDialog([&] { d.open(front()); });
        ASSERT_NE(dialog, nullptr) << d.name;
        // The sound the answer must leave alone, as it stands with the dialog up (a page may have set its kind).
        soundBefore = engine().preset;
        window->content.removeChildComponent(editor.get());
        // createEditorIfNeeded() returns the active editor while the processor has one, so the
        // processor has to let go of this one before it is deleted.
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        GuiTest::answerFileDialog(*dialog, d.answer, true);
        // Gives work that an answer might have posted the time to run, so that a late write would
        // still be caught.
        GuiTest::pump(100);
        // Compares the whole sound byte for byte, so a change in a single parameter is enough to
        // fail.
        EXPECT_EQ(std::memcmp(&engine().preset, &soundBefore, sizeof(soundBefore)), 0)
            << d.name << ": the sound is as it was";
    }
    InstrumentImportDialogs::onStarted = previous;
    // From here on the checks cover all rounds together, since the files and the tuning are not
    // reset in between.
    EXPECT_EQ(imports, 0) << "no instrument import started";
    EXPECT_FALSE(presets().getChildFile("Pads").exists()) << "no expansion imported";
    EXPECT_FALSE(render.exists()) << "no preset rendered";
    EXPECT_FALSE(exported.exists()) << "no expansion exported";
    EXPECT_EQ(std::memcmp(&engine().instance.microtuning, &tuningBefore, sizeof(tuningBefore)), 0) << "no retuning";
    EXPECT_EQ(userFiles(), userFilesBefore) << "no wavetable written";
    EXPECT_TRUE(FileDialog::openDialogs().empty());
}
