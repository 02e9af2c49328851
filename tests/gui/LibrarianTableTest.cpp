// The librarian's result table and folder grid inside a real editor, driven through their own widgets: likes,
// history and bookmarks that outlive the editor, header sorting, presets dragged onto bookmark lists and
// expansion archives dropped on the grid.
#include "GuiTestSupport.h"

#include "content/library/ExpansionExport.h"
#include "dsp/effects/FXId.h"
#include "engine/LayerHelpers.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/fx/GUI_FX_Delay.h"
#include "tests/gui/EditorLibraryFixture.h"
#include "tests/gui/NoteRender.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
class LibrarianTable : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        writeSound(presets().getChildFile("Leads").getChildFile("LD Bright Lead.fxp"), 90);
        writeSound(presets().getChildFile("Leads").getChildFile("LD Soft Lead.fxp"), 60);
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 30);
        writeSound(presets().getChildFile("Basses").getChildFile("BA Deep Bass.fxp"), 50);
    }

    GUI_LibResults& table() { return librarian().getResultTable(); }
    GUI_LibFolders& grid() { return librarian().getFolderGrid(); }

    int rowOf(const juce::String& name)
    {
        const auto& results = librarian().getResults();
        for (int i = 0; i < results.size(); ++i)
            if (results.getReference(i).path.endsWith("/" + name)) return i;
        return -1;
    }

    // A click on one cell, through the row component the mouse meets.
    void clickCell(int row, int column, int clicks = 1)
    {
        table().scrollToEnsureRowIsOnscreen(row);
        const auto at = table().getCellArea(row, column).getCentre();
        auto* c = table().getComponentAt(at);
        ASSERT_NE(c, nullptr);
        const auto e = GuiTest::mouseAt(*c, c->getLocalPoint(&table(), at).toFloat(),
                                        juce::ModifierKeys::leftButtonModifier, clicks);
        c->mouseDown(e);
        c->mouseUp(e);
        if (clicks == 2) c->mouseDoubleClick(e);
    }

    // A double click on the preset's name, as a user loads it.
    bool load(const juce::String& name)
    {
        clickCell(rowOf(name), GUI_LibResults::nameColumn, 2);
        return waitForLoad(name);
    }

    // The overview's "Modifiers" tab, opened by its tab button.
    GUI_ModOverview& showModifiers()
    {
        auto* panel = front().getLibrarianFrame().getOverviewPanel();
        panel->getModifiersTab().triggerClick();
        GuiTest::pump(20);
        return panel->getModOverview();
    }

    void clickHeader(int column)
    {
        auto& header = table().getHeader();
        const auto x = header.getColumnPosition(header.getIndexOfColumnId(column, true)).getCentreX();
        const auto e = GuiTest::mouseAt(header, {float(x), 10.0f});
        header.mouseMove(e);
        header.mouseDown(e);
        header.mouseUp(e);
        table().mouseUp(e);
        // The header tells the table of a new order asynchronously, and the table keeps the header's state a
        // moment later: wait until the librarian searched in the header's order and the state is kept.
        ASSERT_TRUE(GuiTest::runUntil(
            [&]
            {
                const auto& s = librarian().getSettings();
                return s.sortColumnId == header.getSortColumnId() && s.sortForwards == header.isSortedForwards() &&
                       s.headerState == table().getHeaderState();
            },
            20000));
    }

    juce::StringArray column(int id)
    {
        juce::StringArray texts;
        for (int row = 0; row < librarian().getResults().size(); ++row)
            if (table().isPresetRow(row)) texts.add(table().getCellText(row, id));
        return texts;
    }

    void reopenEditor()
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window->content.addAndMakeVisible(*editor);
        GuiTest::runUntil([&] { return librarian().getFolderRows().size() >= 3; });
        librarian().actionListenerCallback("presetsScanned");
    }

    // A drag of the table's selected rows, held over the grid item of a folder row.
    juce::DragAndDropTarget::SourceDetails dragOverFolder(const juce::String& folderKey)
    {
        const int item = grid().itemOfRow(librarian().indexOfFolder(folderKey));
        auto* target = grid().getComponentForItem(item);
        EXPECT_NE(target, nullptr) << folderKey;
        const auto at = target != nullptr ? grid().getLocalArea(target, target->getLocalBounds()).getCentre()
                                          : juce::Point<int>();
        EXPECT_EQ(grid().getItemAt(at), item);
        return {table().getDragSourceDescription(table().getSelectedRows()), &table(), at};
    }
};
} // namespace

TEST_F(LibrarianTable, LikesHistoryAndBookmarksOutliveTheEditor)
{
    const int pad = rowOf("PD Warm Pad");
    ASSERT_GE(pad, 0);
    EXPECT_EQ(table().getHeartIcon(pad), "inline:emptyHeart");

    // The heart toggles and neither loads nor previews.
    clickCell(pad, GUI_LibResults::likeColumn);
    EXPECT_EQ(table().getHeartIcon(pad), "inline:ombrel_solid_heart");
    GuiTest::pump(50);
    EXPECT_FALSE(io().isBusy());
    EXPECT_NE(loadedName(), "PD Warm Pad");
    const auto likes = getUserFolder().getChildFile("likes.csv");
    EXPECT_TRUE(likes.loadFileAsString().contains("Pads/PD Warm Pad")) << likes.loadFileAsString();

    const int soft = rowOf("LD Soft Lead");
    clickCell(soft, GUI_LibResults::nameColumn, 2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    const auto history = getUserFolder().getChildFile("history.csv");
    EXPECT_TRUE(history.loadFileAsString().contains("Leads/LD Soft Lead")) << "the load is in the history file";

    // Another instance likes a preset while this editor is closed; the next editor reads both.
    likes.replaceWithText(likes.loadFileAsString() + "\n\"Leads/LD Bright Lead\"");
    reopenEditor();
    EXPECT_EQ(table().getHeartIcon(rowOf("PD Warm Pad")), "inline:ombrel_solid_heart");
    EXPECT_EQ(table().getHeartIcon(rowOf("LD Bright Lead")), "inline:ombrel_solid_heart");
    EXPECT_EQ(table().getHeartIcon(rowOf("BA Deep Bass")), "inline:emptyHeart");
    ASSERT_FALSE(librarian().getDatabase().getHistoryRows().isEmpty());
    EXPECT_TRUE(librarian().getDatabase().getHistoryRows().getFirst().path.endsWith("Leads/LD Soft Lead"));

    // A search that led to a load is offered again when the user types into the search field.
    librarian().setSearchText("soft");
    librarian().applySearch();
    clickCell(rowOf("LD Soft Lead"), GUI_LibResults::nameColumn, 2);
    ASSERT_TRUE(waitForLoad("LD Soft Lead"));
    EXPECT_TRUE(getUserFolder().getChildFile("searchterms.csv").loadFileAsString().contains("soft"));
    reopenEditor();
    auto& search = librarian().getSearchBox();
    search.editor.setText({}, true);
    search.editor.setText("so", true);
    GuiTest::runUntil([&] { return search.isHistoryOpen(); });
    ASSERT_TRUE(search.isHistoryOpen());
    ASSERT_EQ(search.getNumRows(), 1);
    EXPECT_EQ(search.getRow(0)->term, "soft");
    search.editor.setText({}, true);
    search.closeHistory();
    // The emptied field lists every preset again once the librarian has searched anew, which a busy machine delays.
    ASSERT_TRUE(GuiTest::runUntil([&] { return rowOf("PD Warm Pad") >= 0; }));

    // A second click on the heart takes the like back, in the file too.
    clickCell(rowOf("PD Warm Pad"), GUI_LibResults::likeColumn);
    EXPECT_FALSE(likes.loadFileAsString().contains("PD Warm Pad"));
}

TEST_F(LibrarianTable, FolderGroupsKeepTheirLookWithTheInstanceAndAsTheDefault)
{
    // The "Folders" header's tile button, as the user clicks it.
    juce::Component* header = nullptr;
    for (int i = 0; i < grid().getNumGridItems(); ++i)
        if (grid().getGridItem(i)->kind == 0 && grid().getGridItem(i)->name == "Folders") header = grid().getComponentForItem(i);
    ASSERT_NE(header, nullptr);
    for (auto* child : header->getChildren())
        if (child->getName() == "icons") dynamic_cast<juce::Button*>(child)->triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(engine().instance.librarian.groupIcons, 4);
    EXPECT_EQ(engine().preferences->defaultGroupIcons, 4);

    reopenEditor();
    EXPECT_EQ(grid().groups.icons, 4);
    auto* leads = grid().getItemComponent(grid().itemOfRow(librarian().indexOfFolder("dir/Leads")));
    ASSERT_NE(leads, nullptr);
    EXPECT_EQ(leads->getWidth(), 100) << "shown as a tile again";
}

TEST_F(LibrarianTable, HeadersSortByNameTypeAndExpansion)
{
    EXPECT_EQ(column(GUI_LibResults::nameColumn),
              juce::StringArray({"Bright Lead", "Deep Bass", "Soft Lead", "Warm Pad"}));
    clickHeader(GUI_LibResults::nameColumn); // already by name: the second direction
    EXPECT_FALSE(librarian().getSettings().sortForwards);
    EXPECT_EQ(column(GUI_LibResults::nameColumn),
              juce::StringArray({"Warm Pad", "Soft Lead", "Deep Bass", "Bright Lead"}));

    clickHeader(GUI_LibResults::typeColumn);
    EXPECT_EQ(librarian().getSettings().sortColumnId, GUI_LibResults::typeColumn);
    EXPECT_EQ(column(GUI_LibResults::typeColumn).joinIntoString(","), "Bass,Lead,Lead,Pads");
    // Sorting by type groups the rows under category captions.
    EXPECT_TRUE(librarian().getResults().getFirst().path.startsWith(PresetKeys::separator));

    clickHeader(GUI_LibResults::expansionColumn);
    EXPECT_EQ(column(GUI_LibResults::expansionColumn), juce::StringArray({"Basses", "Leads", "Leads", "Pads"}));
    clickHeader(GUI_LibResults::expansionColumn);
    EXPECT_EQ(column(GUI_LibResults::expansionColumn), juce::StringArray({"Pads", "Leads", "Leads", "Basses"}));

    // The heart's header is not a sort control.
    clickHeader(GUI_LibResults::likeColumn);
    EXPECT_EQ(librarian().getSettings().sortColumnId, GUI_LibResults::expansionColumn);

    // The header (sort included) is kept in the preferences and comes back with the next editor.
    ASSERT_TRUE(GuiTest::runUntil(
        [&] { return engine().preferences->librarianHeaderOrder.contains("sortedCol=\"2\""); }, 20000));
    reopenEditor();
    EXPECT_EQ(librarian().getSettings().sortColumnId, GUI_LibResults::expansionColumn);
    EXPECT_FALSE(librarian().getSettings().sortForwards);
    EXPECT_EQ(table().getHeader().getSortColumnId(), GUI_LibResults::expansionColumn);
    EXPECT_EQ(column(GUI_LibResults::expansionColumn), juce::StringArray({"Pads", "Leads", "Leads", "Basses"}));
    EXPECT_FALSE(table().getHeader().isColumnVisible(GUI_LibResults::historyColumn));
}

TEST_F(LibrarianTable, PresetsDraggedOntoABookmarkListAreBookmarked)
{
    const int listRow = grid().newBookmarkList();
    ASSERT_GE(listRow, 0);
    grid().commitRename(listRow, "Mine");
    GuiTest::runUntil([&] { return librarian().indexOfFolder("fav/Mine") >= 0; });
    ASSERT_GE(librarian().indexOfFolder("fav/Mine"), 0);

    librarian().selectResultRow(rowOf("PD Warm Pad"));
    EXPECT_FALSE(grid().isInterestedInDragSource(dragOverFolder("dir/Leads"))) << "only bookmark lists take presets";
    const auto drag = dragOverFolder("fav/Mine");
    ASSERT_TRUE(grid().isInterestedInDragSource(drag));
    grid().itemDropped(drag);

    auto& db = librarian().getDatabase();
    EXPECT_TRUE(db.isBookmarked("Mine/Pads/PD Warm Pad"));
    EXPECT_EQ(librarian().getFolderRows()[librarian().indexOfFolder("fav/Mine")].count, 1);
    EXPECT_TRUE(getUserFolder().getChildFile("bookmarks.csv").loadFileAsString().contains("Mine/Pads/PD Warm Pad"));
    EXPECT_FALSE(grid().isInterestedInDragSource(dragOverFolder("fav/Mine"))) << "already in the list";

    // Choosing the list shows the bookmark.
    librarian().setSelectedFolderRows({librarian().indexOfFolder("fav/Mine")});
    ASSERT_EQ(librarian().getResults().size(), 1);
    EXPECT_EQ(table().getCellText(0, GUI_LibResults::nameColumn), "Warm Pad");
}

TEST_F(LibrarianTable, DroppedExpansionArchivesAreImportedAndShown)
{
    const auto archive = presets().getParentDirectory().getChildFile("Pads.ovx");
    exportExpansion({"Pads", "Me", ""}, archive, [](float) {});
    ASSERT_TRUE(archive.existsAsFile());
    const auto stray = archive.getSiblingFile("notes.txt");
    stray.replaceWithText("x");

    EXPECT_FALSE(grid().isInterestedInFileDrag({archive.getFullPathName(), stray.getFullPathName()}));
    ASSERT_TRUE(grid().isInterestedInFileDrag({archive.getFullPathName()}));

    int dialogs = 0;
    float lastProgress = -1.0f;
    auto progressDialog = grid().openProgress;
    grid().openProgress = [&](const juce::String& title)
    {
        EXPECT_EQ(title, "Import Expansion");
        ++dialogs;
        auto bar = progressDialog(title);
        return [&lastProgress, bar](float p)
        {
            lastProgress = p;
            if (bar) bar(p);
        };
    };
    juce::StringArray shown;
    grid().showDialog = [&](const juce::String& title, const juce::String&, const juce::String&, std::function<void(int)>)
    { shown.add(title); };

    grid().filesDropped({archive.getFullPathName()}, 10, 10);
    // The copy goes in under a free name; the rescan lists it and the grid selects it.
    ASSERT_TRUE(GuiTest::runUntil(
        [&]
        {
            const int row = librarian().indexOfFolder("dir/Pads(2)");
            return row >= 0 && librarian().getSelectedFolderRows() == juce::Array<int>{row};
        }));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(lastProgress, 1.0f);
    EXPECT_TRUE(shown.isEmpty()) << "no notes and nothing missing: no final dialog";
    ASSERT_EQ(librarian().getResults().size(), 1);
    EXPECT_EQ(table().getCellText(0, GUI_LibResults::nameColumn), "Warm Pad");
    EXPECT_EQ(table().getCellText(0, GUI_LibResults::expansionColumn), "Pads(2)");

    // A file that is no archive is reported and changes nothing.
    const int folders = librarian().getFolderRows().size();
    const auto broken = archive.getSiblingFile("Broken.ovx");
    broken.replaceWithText("not a zip");
    grid().filesDropped({broken.getFullPathName()}, 10, 10);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, juce::StringArray({"Import Failed"}));
    EXPECT_EQ(librarian().getFolderRows().size(), folders);
}

TEST_F(LibrarianTable, OverviewShowsTheLoadedSoundsLayersAndMainEffects)
{
    // A sound of two layers (3 and 7) with a delay and a reverb in the main chain, written by the engine.
    const auto file = presets().getChildFile("Pads").getChildFile("PD Two Layers.fxp");
    {
        auto p = std::make_unique<OrvelAudioProcessor>(true);
        auto& e = p->getEngine();
        copyStringZeroed(e.preset.properties.name, "PD Two Layers", 64);
        // A layer plays only with a source: both take the default layer's oscillators.
        for (int l : {2, 6}) e.preset.layers[l].sourceOsc = e.preset.layers[0].sourceOsc;
        for (int l = 0; l < kNumLayers; ++l) e.preset.layers[l].properties.enable = l == 2 || l == 6 ? 1 : 0;
        copyStringZeroed(e.preset.layers[2].properties.name, "strings", 64);
        copyStringZeroed(e.preset.layers[6].properties.name, "choir", 64);
        e.preset.layers[6].amp.volume = 70;
        e.preset.filterMod.enable = 1;
        e.preset.filterMod.cutoff = 40;
        e.preset.ampMod.enable = 0;
        auto& main = e.preset.fxGroups[kNumFxGroups - 1].chain;
        main.delay.enable = 1;
        main.reverb.enable = 1;
        main.prop.count = 0;
        for (const char* slot : {"delay", "reverb"})
            copyStringZeroed(main.prop.entries[main.prop.count++], slot, kChainEntryLength);
        ASSERT_TRUE(e.saveFXP(file));
    }
    front().showPage(PluginEditor_Front::librarianPage);
    librarian().getDatabase().fileChanged(file, FileSystemWatcher::fileCreated);
    GuiTest::runUntil([&] { return rowOf("PD Two Layers") >= 0; });
    clickCell(rowOf("PD Two Layers"), GUI_LibResults::nameColumn, 2);
    ASSERT_TRUE(waitForLoad("PD Two Layers"));
    auto* panel = front().getLibrarianFrame().getOverviewPanel();
    ASSERT_NE(panel, nullptr);
    auto& layers = panel->getLayerOverview();
    // The page refreshes once the editor has taken the loaded sound over.
    GuiTest::runUntil([&] { return layers.getRow(6).isVisible(); });
    // The tab is the user's: "Layers" shows the rows and is kept with the instance.
    panel->getLayersTab().triggerClick();
    GuiTest::pump(20);
    EXPECT_TRUE(panel->isShowingLayers());
    EXPECT_EQ(engine().instance.overview.settings[3], 0);

    juce::StringArray shown;
    for (int l = 0; l < kNumLayers; ++l)
        if (layers.getRow(l).isVisible()) shown.add(LayerHelpers::getLayerTitle(engine().preset, layers.getRow(l).name.layer));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].containsIgnoreCase("strings")) << shown[0];
    EXPECT_TRUE(shown[1].containsIgnoreCase("choir")) << shown[1];
    EXPECT_EQ(layers.getRow(2).getY(), 0);
    EXPECT_EQ(layers.getRow(6).getY(), 48);
    EXPECT_EQ(layers.getRow(6).vol.getValue(), 70.0) << "the dial shows the layer's volume";

    // The row's controls edit the layer.
    layers.getRow(6).vol.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.layers[6].amp.volume, 40);
    layers.getRow(2).mute.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(engine().preset.layers[2].properties.mute, 1);
    EXPECT_TRUE(layers.getRow(2).mute.getToggleState());

    // Over a row's pattern thumbnail its switch and edit button show; with the preset's arpeggiator on only the
    // edit button, which opens the arpeggiator page on the preset's entry.
    auto& choir = layers.getRow(6);
    const auto hover = [&](bool over)
    {
        const auto at = over ? choir.arp.getLocalBounds().getCentre() : juce::Point<int>(-5, -5);
        choir.mouseMove(GuiTest::mouseAt(choir.arp, at.toFloat()));
    };
    hover(true);
    EXPECT_TRUE(choir.arpEdit.isVisible());
    EXPECT_TRUE(choir.arpToggle.isVisible());
    choir.arpToggle.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(engine().preset.layers[6].arp.enable, 1) << "the switch turns the layer's arpeggiator on";
    hover(false);
    EXPECT_FALSE(choir.arpEdit.isVisible());
    engine().preset.arp.enable = 1;
    editor->directMemory.fieldChanged(&engine().preset.arp.enable);
    hover(true);
    EXPECT_TRUE(choir.arpEdit.isVisible());
    EXPECT_FALSE(choir.arpToggle.isVisible());
    const auto currentLayer = engine().instance.arpSeqUi.currentLayer;
    choir.arpEdit.triggerClick();
    GuiTest::pump(50);
    EXPECT_EQ(front().getCurrentPageId(), PluginEditor_Front::arpeggiatorPage);
    auto* arpPage = dynamic_cast<GUI_ArpeggiatorWrapper*>(front().getPage(PluginEditor_Front::arpeggiatorPage));
    ASSERT_NE(arpPage, nullptr);
    EXPECT_EQ(arpPage->getArpeggiator().getCurrentPage(), 0) << "the preset's entry";
    EXPECT_EQ(engine().instance.arpSeqUi.currentLayer, currentLayer) << "the current layer stays";
    engine().preset.arp.enable = 0;
    editor->directMemory.fieldChanged(&engine().preset.arp.enable);
    front().showPage(PluginEditor_Front::librarianPage);
    GuiTest::pump(20);
    hover(true);
    choir.arpEdit.triggerClick();
    GuiTest::pump(50);
    EXPECT_EQ(engine().instance.arpSeqUi.currentLayer, 7u) << "the layer's own entry";
    front().showPage(PluginEditor_Front::librarianPage);
    GuiTest::pump(20);

    panel->getModifiersTab().triggerClick();
    GuiTest::pump(20);
    EXPECT_FALSE(panel->isShowingLayers());
    EXPECT_EQ(engine().instance.overview.settings[3], 1);
    // The whole main chain in the inspector, as the routing page shows it: an editor per effect, in chain order.
    auto& mods = panel->getModOverview();
    if (mods.isShowingCompactView())
    {
        mods.getViewButton().triggerClick();
        GuiTest::pump(20);
    }
    auto& chain = mods.getChainView().inspector;
    ASSERT_TRUE(mods.getChainView().isShowing());
    ASSERT_EQ(chain.getNumEntries(), 2);
    EXPECT_EQ(chain.getEntry(0)->fxId, FXId::kDelay);
    EXPECT_EQ(chain.getEntry(1)->fxId, FXId::kReverb);
    EXPECT_EQ(engine().instance.overview.settings[2], kNumFxGroups - 1) << "the target is the overview's own";
    EXPECT_TRUE(chain.getEntry(1)->enableButton.getToggleState());
    chain.getEntry(1)->enableButton.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(engine().preset.fxGroups[kNumFxGroups - 1].chain.reverb.enable, 0) << "the switch turns the reverb off";
    // A click on an entry's strip opens the effect's own editor below it.
    chain.openPanel(0);
    auto* delayPanel = dynamic_cast<GUI_FX_Delay*>(chain.getOpenPanel());
    ASSERT_NE(delayPanel, nullptr);
    EXPECT_EQ(delayPanel->getPage(), GUI_RoutingInspectorFrame::librarianPage);
    delayPanel->getDial("Time").setValue(21.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.fxGroups[kNumFxGroups - 1].chain.delay.time, 21);

    // The modifiers above the effects: the loaded values, dimmed while off, locks on their own bits.
    panel->updateIndicators();
    EXPECT_TRUE(mods.getFilter().env.isShowing());
    EXPECT_EQ(mods.getFilter().dial[2].getValue(), 40.0);
    EXPECT_TRUE(mods.getFilter().dials.isEnabled());
    EXPECT_FALSE(mods.getAmp().dials.isEnabled());
    EXPECT_TRUE(mods.getAmp().lock.isEnabled());
    mods.getFilter().dial[2].setValue(-20.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.filterMod.cutoff, -20);
    // The dials take modulation drops and MIDI learning: the filter cutoff's slot is byte 23, the amp pan's 29,
    // the first dial of each has none.
    EXPECT_EQ(front().findModulationTarget(&mods.getFilter().dial[2]), std::optional<int>(2));
    EXPECT_EQ(front().findModulationTarget(&mods.getAmp().dial[0]), std::optional<int>(14));
    unsigned char* learnSlot = nullptr;
    const auto menu = Tarq::GUI_Dial::showMidiLearnMenu;
    Tarq::GUI_Dial::showMidiLearnMenu = [&](juce::Component&, Tolven*, unsigned char* slot) { learnSlot = slot; };
    const auto rightClick = [&](Tarq::GUI_Dial& d)
    {
        learnSlot = nullptr;
        const auto e = GuiTest::mouseAt(d, d.getLocalBounds().getCentre().toFloat(),
                                        juce::ModifierKeys::rightButtonModifier);
        d.mouseDown(e);
        d.mouseUp(e);
        return learnSlot;
    };
    auto& learn = engine().instance.midiLearn.controllers;
    EXPECT_EQ(rightClick(mods.getFilter().dial[2]), &learn[23]);
    EXPECT_EQ(rightClick(mods.getAmp().dial[1]), &learn[29]);
    EXPECT_EQ(rightClick(mods.getFilter().dial[0]), nullptr);
    Tarq::GUI_Dial::showMidiLearnMenu = menu;
    auto& sound = engine().instance.sound;
    const auto filterFlags = sound.filterModFlags;
    sound.ampModFlags = 2; // the modifier-off bit stays as it is
    mods.getAmp().lock.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.ampModFlags, 3);
    EXPECT_EQ(sound.filterModFlags, filterFlags);
    EXPECT_TRUE(mods.getAmp().lock.getToggleState());

    // One click shows only the editors of the main filter, delay and reverb with their locks, the next the whole
    // chain again.
    mods.getViewButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_TRUE(engine().preferences->showFXOverview);
    EXPECT_TRUE(mods.getCompactViewport().isVisible());
    EXPECT_FALSE(mods.getChainView().isVisible());
    EXPECT_TRUE(mods.getViewButton().getToggleState());
    auto& compact = mods.getCompactView();
    for (int n = 0; n < 3; ++n)
    {
        ASSERT_NE(compact.getEffect(n).entry->getPanel(), nullptr) << n;
        EXPECT_TRUE(compact.getEffect(n).entry->getPanel()->isShowing()) << n;
    }
    EXPECT_EQ(compact.getEffect(0).entry->fxId, FXId::kFilter);
    EXPECT_EQ(compact.getEffect(2).entry->fxId, FXId::kReverb);
    auto* delay = dynamic_cast<GUI_FX_Delay*>(compact.getEffect(1).entry->getPanel());
    ASSERT_NE(delay, nullptr);
    delay->getDial("Time").setValue(30.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.fxGroups[kNumFxGroups - 1].chain.delay.time, 30);
    // The editors stack: the reverb's sits under the delay's whatever height that one takes, and the view
    // scrolls to all three.
    EXPECT_EQ(compact.getEffect(2).entry->getY(), compact.getEffect(1).entry->getBottom() + 2);
    EXPECT_GE(compact.getHeight(), compact.getEffect(2).entry->getBottom());
    compact.getEffect(1).entry->lockButton.triggerClick();
    GuiTest::pump(20);
    EXPECT_EQ(sound.settings15[2] & 1, 1) << "the delay's lock";
    EXPECT_TRUE(compact.getEffect(1).entry->lockButton.getToggleState());
    // A lock set elsewhere (the retro panel, the routing page) shows here once it is announced.
    sound.settings15[3] |= 1;
    editor->directMemory.fieldChanged(&sound.settings15[3]);
    EXPECT_TRUE(compact.getEffect(2).entry->lockButton.getToggleState());
    mods.getViewButton().triggerClick();
    GuiTest::pump(20);
    EXPECT_FALSE(engine().preferences->showFXOverview);
    EXPECT_TRUE(mods.getChainView().isVisible());
}

TEST_F(LibrarianTable, OverviewEnvelopesFollowEachLayersNewestVoice)
{
    front().showPage(PluginEditor_Front::librarianPage);
    ASSERT_TRUE(load("LD Soft Lead"));
    auto& mods = showModifiers();
    auto& voices = mods.getVoices();
    EXPECT_TRUE(voices.getVoiceStages(0, -1).empty()) << "nothing plays yet";

    // The default sound: layer 0 with its first filter on. Just after the note starts both its amplifier and
    // first filter envelopes run; the second filter is off and shows nothing.
    processor->reset();
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    const auto play = [&](juce::MidiBuffer& midi, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
            midi.clear();
        }
    };
    play(on, 2);
    ASSERT_EQ(voices.getVoiceStages(0, 0).size(), 1u);
    EXPECT_TRUE(voices.getVoiceStages(0, 1).empty());
    // Held for a while, the amplifier sits in its decay or sustain.
    play(on, 120);
    const auto amp = voices.getVoiceStages(0, -1);
    ASSERT_EQ(amp.size(), 1u) << "one marker: the newest voice";
    EXPECT_GE(amp[0].stage, 1.0f);
    EXPECT_LT(amp[0].stage, 3.0f);
    EXPECT_GT(amp[0].level, 0.0f);
    // A second note takes the marker: releasing the first leaves it on the held second one.
    juce::MidiBuffer second;
    second.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8(100)), 0);
    play(second, 4);
    juce::MidiBuffer firstOff;
    firstOff.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    play(firstOff, 4);
    ASSERT_EQ(voices.getVoiceStages(0, -1).size(), 1u);
    EXPECT_LT(voices.getVoiceStages(0, -1)[0].stage, 3.0f) << "not the released voice";
    EXPECT_TRUE(voices.getVoiceStages(5, -1).empty()) << "a layer that does not play";
    // The displays paint their markers while the tick runs.
    front().getLibrarianFrame().updateIndicators();
    auto& env = mods.getAmp().env;
    ASSERT_TRUE(env.isShowing());
    const auto image = env.createComponentSnapshot(env.getLocalBounds());
    EXPECT_GT(image.getWidth(), 0);

    // Released and died away: the marker goes with the voice.
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 64), 0);
    play(off, 2);
    ASSERT_EQ(voices.getVoiceStages(0, -1).size(), 1u);
    EXPECT_GE(voices.getVoiceStages(0, -1)[0].stage, 3.0f) << "the voice in its release";
    play(off, 800);
    EXPECT_TRUE(voices.getVoiceStages(0, -1).empty());
}

TEST_F(LibrarianTable, LockedModifiersAndEffectsOutlastAPresetLoad)
{
    front().showPage(PluginEditor_Front::librarianPage);
    const double rate = 48000.0;
    const auto attackRms = [&] { return test::rmsFrom(test::renderHeldNote(*processor, 60, 0.25, rate, 256)); };
    ASSERT_TRUE(load("LD Soft Lead"));
    const double plain = attackRms();
    ASSERT_GT(plain, 1e-3);

    ASSERT_TRUE(load("LD Bright Lead"));
    auto& mods = showModifiers();
    // A slow amp attack and a closed filter, then only the amp modifier and the main delay are locked.
    if (engine().preset.ampMod.enable == 0) mods.getAmp().power.triggerClick();
    mods.getAmp().dial[4].setValue(127.0, juce::sendNotificationSync);
    mods.getFilter().dial[2].setValue(-90.0, juce::sendNotificationSync);
    auto& delay = engine().preset.fxGroups[kNumFxGroups - 1].chain.delay;
    delay.time = 99;
    mods.getAmp().lock.triggerClick();
    if (!mods.isShowingCompactView()) mods.getViewButton().triggerClick();
    GuiTest::pump(20);
    mods.getCompactView().getEffect(1).entry->lockButton.triggerClick();
    GuiTest::pump(20);
    ASSERT_EQ(engine().instance.sound.ampModFlags & 1, 1);
    ASSERT_EQ(engine().instance.sound.settings15[2] & 1, 1);
    const auto ampBefore = engine().preset.ampMod;

    ASSERT_TRUE(load("LD Soft Lead"));
    GuiTest::pump(50);
    const auto& p = engine().preset;
    EXPECT_EQ(std::memcmp(&p.ampMod, &ampBefore, sizeof(ampBefore)), 0) << "the locked amp modifier stays";
    EXPECT_EQ(p.filterMod.cutoff, 0) << "the unlocked filter modifier comes from the preset";
    EXPECT_EQ(p.fxGroups[kNumFxGroups - 1].chain.delay.time, 99) << "the locked main delay stays";
    EXPECT_EQ(mods.getAmp().dial[4].getValue(), 127.0) << "the overview shows the kept values";
    EXPECT_EQ(mods.getFilter().dial[2].getValue(), 0.0);
    // The kept slow attack is what plays: the first quarter second stays far below the preset's own attack.
    EXPECT_LT(attackRms(), plain * 0.3);
}
