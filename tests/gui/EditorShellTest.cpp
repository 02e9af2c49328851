// The editor window with a real processor: opening and closing, scaling, action messages, undo, dialogs.
#include "GuiTestSupport.h"

#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/ProcessorStatusPoll.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorCommands.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Gives each test a prepared processor but no editor. A test writes the stored state it needs
// through ui() first and then calls openEditor(), because the editor takes its scale, keyboard
// state and skin from that record as it opens.
struct EditorFixture : testing::Test
{
    void SetUp() override
    {
        // The factory is static and must be set before createEditorIfNeeded() runs, since the
        // processor builds its editor through it.
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(48000.0, 256);
        // Keyboard shown at scale 1 is the starting point for the sizes below: 1466 x 1112, of
        // which the keyboard takes 170 in height.
        ui().keyboardExpanded = 1;
        ui().value128 = 1.0f;
        // Opening editors must not start the process's crash reporter here.
        if (auto& settings = processor->getEngine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
    }
    // The editor goes before the processor it works on. The factory is cleared last because it is
    // static and would otherwise carry over into the next test.
    void TearDown() override
    {
        closeEditor();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
    }
    // This refers to the live record inside the engine, so it is valid only while the processor
    // exists. A plain write does not tell an open editor; tests report it with
    // directMemory.fieldChanged() or call the update they want.
    INSTANCE_UI_PRESET& ui() { return processor->getEngine().instance.ui; }
    // Close a previous editor first: createEditorIfNeeded() returns the active editor if there is
    // one, and the reset would then delete the very object it was given.
    OrvelEditor& openEditor()
    {
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        return *editor;
    }
    // The processor must forget its active editor before the object is deleted. The null check
    // lets TearDown call this again after a test has closed its editor itself.
    void closeEditor()
    {
        if (editor != nullptr) processor->editorBeingDeleted(editor.get());
        editor.reset();
    }
    std::unique_ptr<OrvelAudioProcessor> processor;
    // Declared after the processor so that implicit destruction also deletes the editor first.
    std::unique_ptr<OrvelEditor> editor;
};
} // namespace

// Its tests run another thread beside the editor.
class EditorThreaded : public EditorFixture
{
};

TEST_F(EditorThreaded, OpensAndClosesTwiceWhileTheProcessorRenders)
{
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    // The thread borrows the locals and the processor by reference. Until the join below only
    // EXPECT checks are used: an ASSERT would return early and destroy a joinable thread, which
    // ends the process.
    std::thread audio(
        [&]
        {
            // 256 samples match the block size given to prepareToPlay() in SetUp.
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            while (running)
            {
                processor->processBlock(buffer, midi);
                ++blocks;
            }
        });
    // The second round shows that closing left the processor fit to open another editor while
    // blocks keep coming.
    for (int round = 0; round < 2; ++round)
    {
        auto& e = openEditor();
        EXPECT_EQ(processor->getEngine().editorOpen, 1);
        e.sendActionMessage("presetLoaded");
        GuiTest::pump(50);
        EXPECT_GE(e.getFront().getUpdateCount(), 2);
        closeEditor();
        EXPECT_EQ(processor->getEngine().editorOpen, 0);
        GuiTest::pump(20);
    }
    const int before = blocks;
    // Waits for three more finished blocks. The first may already have been under way when the
    // count was read, but the others began after the last editor was closed.
    GuiTest::runUntil([&] { return blocks > before + 2; });
    // The thread must have ended before TearDown destroys the processor it renders with.
    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), before);
}

TEST_F(EditorFixture, WindowSizeFollowsScaleAndKeyboard)
{
    // Set before opening, so the first size already comes from the stored scale: 1466 x 0.5 = 733
    // and 1112 x 0.5 = 556.
    ui().value128 = 0.5f;
    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 733);
    EXPECT_EQ(e.getHeight(), 556);
    // The limits are a quarter and twice the design size. 1466 / 4 = 366.5 is cut to 366, and 1112
    // x 2 = 2224.
    EXPECT_EQ(e.constrainer.getMinimumWidth(), 366);
    EXPECT_EQ(e.constrainer.getMaximumHeight(), 2224);

    // The link also works backwards: a plain resize, as a host would do it, writes the resulting
    // scale into the instance record.
    e.setSize(1466, 1112);
    EXPECT_FLOAT_EQ(ui().value128, 1.0f);
    e.setSize(733, 556);
    EXPECT_FLOAT_EQ(ui().value128, 0.5f);

    e.resizeToScale(1.5f);
    const int tall = e.getHeight();
    ui().keyboardExpanded = 0;
    e.directMemory.fieldChanged(&ui().keyboardExpanded);
    // The keyboard's 170 design units are 255 pixels at scale 1.5. The minimum height follows as
    // well: (1112 - 170) / 4 = 235.5, cut to 235.
    EXPECT_EQ(tall - e.getHeight(), 255);
    EXPECT_EQ(e.constrainer.getMinimumHeight(), 235);
    // The reduction is given in design units, so it stays 170 although the window lost 255 pixels.
    EXPECT_EQ(e.getHeightReduction(), 170);

    // The back panel hides the keyboard; closing it leaves it hidden.
    ui().keyboardExpanded = 1;
    e.directMemory.fieldChanged(&ui().keyboardExpanded);
    e.showBackPanel();
    EXPECT_TRUE(e.isBackPanelShowing());
    EXPECT_EQ(ui().keyboardExpanded, 0);
    // 942 is the design height without the keyboard, 1112 - 170, which gives 1413 pixels at this
    // scale.
    EXPECT_EQ(e.getHeight(), juce::roundToInt(1.5f * 942));
    e.closeBackPanel();
    EXPECT_FALSE(e.isBackPanelShowing());
    EXPECT_EQ(ui().keyboardExpanded, 0);
}

// The pointer on the resize corner shows the zoom in a bubble beside the corner; it follows a resize and goes
// when the pointer leaves.
TEST_F(EditorFixture, TheResizeCornerShowsTheZoomInABubble)
{
    auto& e = openEditor();
    // The corner has no accessor here, so it is found by its type among the editor's direct
    // children.
    juce::Component* corner = nullptr;
    for (auto* c : e.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*>(c) != nullptr) corner = c;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(e.getZoomBubble(), nullptr);
    // The event is handed straight to the editor's own handler, so the test needs neither a window
    // nor a real pointer.
    e.mouseEnter(GuiTest::mouseAt(*corner, {4.0f, 4.0f}));
    auto* bubble = e.getZoomBubble();
    ASSERT_NE(bubble, nullptr);
    auto* skin = e.getSkinSupport();
    EXPECT_EQ(bubble->getParentComponent(), skin);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->text, "zoom: 100%");
    // Left of the 30 px square in the skin's bottom-right corner, at its height, and inside the skin.
    const auto square = juce::Rectangle<int>(skin->getBaseWidth() - 30, skin->getBaseHeight() - e.getHeightReduction() - 30, 30, 30);
    // The bubble may reach at most 5 px into the corner's square, which keeps the corner itself
    // visible.
    EXPECT_LE(bubble->getRight(), square.getX() + 5);
    EXPECT_NEAR(bubble->getBounds().getCentreY(), square.getCentreY(), 1);
    EXPECT_GE(bubble->getX(), 0);
    EXPECT_GT(bubble->getWidth(), 0);

    e.resizeToScale(1.5f);
    // The same object must still be there: a resize changes the text of the existing bubble
    // instead of making a new one.
    ASSERT_EQ(e.getZoomBubble(), bubble);
    EXPECT_EQ(bubble->text, "zoom: 150%");
    e.mouseExit(GuiTest::mouseAt(*corner, {40.0f, 40.0f}));
    EXPECT_EQ(e.getZoomBubble(), nullptr);
    // Elsewhere the pointer brings no bubble.
    e.mouseEnter(GuiTest::mouseAt(e, {10.0f, 10.0f}));
    EXPECT_EQ(e.getZoomBubble(), nullptr);
}

TEST_F(EditorFixture, TheEditorsOwnConstrainerKeepsItsLimitsAndRecordsTheDesignSize)
{
    auto& e = openEditor();
    EXPECT_EQ(e.getConstrainer(), &e.constrainer);
    EXPECT_EQ(e.constrainer.getBaseWidth(), OrvelEditor::designWidth);
    EXPECT_EQ(e.constrainer.getBaseHeight(), OrvelEditor::designHeight);
    juce::Rectangle<int> huge(0, 0, 10000, 10000);
    // The limits of 20000 are wider than the request, so only the constrainer's own rules can
    // shrink it. The flags stand for top, left, bottom and right, so this is a drag of the
    // bottom-right corner.
    e.constrainer.checkBounds(huge, e.getBounds(), {0, 0, 20000, 20000}, false, false, true, true);
    EXPECT_LE(huge.getWidth(), OrvelEditor::designWidth * 2);
    EXPECT_NEAR(double(huge.getWidth()) / huge.getHeight(), double(OrvelEditor::designWidth) / OrvelEditor::designHeight, 0.01);
    ui().keyboardExpanded = 0;
    // Called directly because the field was written without fieldChanged(). The recorded base
    // height must drop by the keyboard, or the fixed aspect ratio would be that of the taller
    // window.
    e.applySizeConstraints();
    EXPECT_EQ(e.constrainer.getBaseHeight(), OrvelEditor::designHeight - OrvelEditor::keyboardHeight);
}

TEST_F(EditorFixture, ActionMessages)
{
    auto& e = openEditor();
    // Lets refreshes still queued from opening run first, because the counts below are compared
    // exactly.
    GuiTest::pump(30);
    const int updates = e.getFront().getUpdateCount();
    e.actionListenerCallback("someOtherMessage");
    EXPECT_EQ(e.getFront().getUpdateCount(), updates);
    e.actionListenerCallback("undo");
    EXPECT_EQ(e.getFront().getUpdateCount(), updates + 1);

    // A loaded bank may resize the window to its stored scale.
    ui().value128 = 0.5f;
    // The new scale was only written to the record; this message makes the editor apply it to the
    // window.
    e.actionListenerCallback("bankLoaded");
    EXPECT_EQ(e.getWidth(), 733);

    // This message brings the buttons in line with the undo history. No edit has been made, so
    // neither has a step to offer.
    e.actionListenerCallback("undo_state");
    EXPECT_FALSE(e.getFront().getHeader().getUndoButton().isEnabled());
    EXPECT_FALSE(e.getFront().getHeader().getRedoButton().isEnabled());

    // An entry taken while no editor was open has no view information: the preset path is cleared.
    processor->getPresetIO().setPresetPath("/x/Lead.fxp");
    e.actionListenerCallback("undoFinished");
    EXPECT_TRUE(processor->getPresetIO().getPresetPath().isEmpty());

    // A learnt controller ends the learning pulse with one green pulse.
    juce::Component target;
    target.setBounds(100, 100, 40, 40);
    e.getSkinHost().addAndMakeVisible(target);
    auto& highlighter = e.getMidiLearnHighlighter();
    highlighter.highlight(&target, Tarq::MidiLearnHighlighter::learning);
    // The engine only raises a flag. The editor notices it later from the message loop, which is
    // why the mode is awaited rather than checked at once.
    processor->getEngine().midiLearnDone.store(1);
    GuiTest::runUntil([&] { return highlighter.getMode() == Tarq::MidiLearnHighlighter::learned; });
    EXPECT_EQ(highlighter.getMode(), Tarq::MidiLearnHighlighter::learned);
    // The target is a local component, so the highlighter has to let go of it before the test
    // returns.
    highlighter.highlight(nullptr, 0);
}

TEST_F(EditorFixture, EditsBecomeOneUndoEntryThatUndoRestores)
{
    auto& e = openEditor();
    auto& engine = processor->getEngine();
    // Records the state before the edits as a baseline, so that the entry counted later holds the
    // edits alone and undo has this state to return to.
    e.takeUndoSnapshotNow();
    const int entries = engine.undoManager.getNumEntries();
    processor->getPresetIO().setPresetPath("/presets/Bass.fxp");
    e.setSelectedPresetId(0x1122334455667788ull);

    // This reference is read again after undo and redo, so the check relies on both restoring the
    // values inside the same preset object.
    auto& field = engine.currentPreset->layers[0].keyZone;
    const auto original = field;
    // Five reported edits, original + 1 to original + 5, arrive without the message loop running
    // in between. They share one pending snapshot and so become a single entry.
    for (int i = 0; i < 5; ++i)
    {
        field = Tarq::i8(original + i + 1);
        e.directMemory.fieldChanged(&field);
    }
    EXPECT_TRUE(e.isUndoSnapshotPending());
    GuiTest::runUntil([&] { return !e.isUndoSnapshotPending(); });
    EXPECT_EQ(engine.undoManager.getNumEntries(), entries + 1);

    // Outside the watched preset no entry is scheduled.
    e.directMemory.fieldChanged(&engine.instance.ui.retroContrast);
    EXPECT_FALSE(e.isUndoSnapshotPending());

    juce::ApplicationCommandTarget::InvocationInfo undo(Tarq::EditorCommands::undo);
    EXPECT_TRUE(e.perform(undo));
    EXPECT_EQ(field, original);
    juce::ApplicationCommandTarget::InvocationInfo redo(Tarq::EditorCommands::redo);
    EXPECT_TRUE(e.perform(redo));
    // Redo returns to the last of the five values, not to the first step, as they were stored
    // together.
    EXPECT_EQ(field, Tarq::i8(original + 5));
    // A command the editor does not know must be refused, so that it can be offered to another
    // target.
    juce::ApplicationCommandTarget::InvocationInfo other(juce::CommandID(1035893169u));
    EXPECT_FALSE(e.perform(other));
}

TEST_F(EditorFixture, DialogsPostedForAClosedEditorAreDropped)
{
    int calls = 0;
    openEditor().showMessage("lib_delete", "button_ok", [&](int) { ++calls; }, true);
    // The message loop has not run since the dialog was requested, so the request is still queued
    // when its editor is deleted. Its callback refers to a local and must not run later.
    closeEditor();
    GuiTest::pump(50);
    EXPECT_EQ(calls, 0);
}

TEST_F(EditorFixture, DialogsReplaceEachOtherAndSkipGoesToTheLastButton)
{
    auto& e = openEditor();
    juce::Array<int> results;
    // With the last argument true, each callback receives the index of the last button without a
    // click. Two buttons give 1; the empty list gives -1, so the second call adds 100 - 1 = 99.
    e.showDialog("t", "b", "Cancel | Delete", [&](int i) { results.add(i); }, true);
    e.showDialog("t", "b", "", [&](int i) { results.add(100 + i); }, true);
    GuiTest::pump(30);
    EXPECT_EQ(results, juce::Array<int>({1, 99}));

    results.clear();
    // Replaced before the message loop runs, so its callback is dropped: a 1 or 0 from it never
    // shows up in the results.
    e.showMessage("lib_delete", "Cancel|Delete", [&](int i) { results.add(i); }, false, {{"name", "Lead"}});
    // The second replaces the first; its callback opens yet another dialog while it runs.
    e.showMessage("lib_delete", "Cancel|Delete",
                  [&](int i)
                  {
                      results.add(10 + i);
                      // Replaces the handler that is running right now.
                      e.getMessageDialog().setContent("x", "y", {"OK"}, nullptr);
                      e.showMessage("future_format", "button_ok", [&](int j) { results.add(20 + j); });
                  },
                  false, {{"name", "Lead"}, {"folder", "User"}});
    GuiTest::pump(30);
    auto& dialog = e.getMessageDialog();
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialog.getNumButtons(), 2);
    EXPECT_TRUE(dialog.getDescription().contains("*Lead* from *User*"));
    dialog.getButton(1).triggerClick();
    // Waits for both conditions, because the dialog requested inside the callback opens only on a
    // later turn of the message loop. Button 1 gives 10 + 1 = 11.
    GuiTest::runUntil([&] { return results.size() == 1 && dialog.isOpen(); });
    EXPECT_EQ(results, juce::Array<int>({11}));
    ASSERT_TRUE(dialog.isOpen());
    EXPECT_TRUE(dialog.getDescription().contains("future version of Orvel"));
    dialog.getButton(0).triggerClick();
    GuiTest::runUntil([&] { return results.size() == 2; });
    EXPECT_EQ(results, juce::Array<int>({11, 20}));
}

TEST_F(EditorFixture, LastErrorIsShownAgainUntilCleared)
{
    auto& e = openEditor();
    e.showErrorMessage("future_format", "button_ok", nullptr, false, {{"name", "X"}});
    EXPECT_EQ(e.getAvatarState(), 2);
    GuiTest::pump(30);
    // Closing the dialog does not forget the error, so showLastError() can bring it back.
    e.getMessageDialog().close();
    e.showLastError();
    GuiTest::pump(30);
    EXPECT_TRUE(e.getMessageDialog().isOpen());
    // Clearing both forgets the error and closes its dialog at once; no pump is needed before the
    // checks.
    e.clearLastError();
    EXPECT_FALSE(e.getMessageDialog().isOpen());
    EXPECT_FALSE(e.hasLastError());
}

TEST_F(EditorFixture, SkinNamesAreStoredWithoutCuttingACharacter)
{
    auto& e = openEditor();
    // 61 letters and a two-byte character exactly fill 64 bytes with the NUL; one letter more must drop it.
    const auto fits = juce::String::repeatedString("a", 61) + juce::String::charToString(0xE9);
    e.selectSkin(fits);
    EXPECT_EQ(e.getCurrentSkinName(), fits);
    EXPECT_EQ(e.getSkinHost().getSkinName(), fits);
    e.selectSkin("a" + fits);
    // 62 letters, two bytes and the NUL would need 65 bytes. A cut at the byte limit would keep
    // half of the last character, so it is dropped whole and 63 bytes are used.
    EXPECT_EQ(e.getCurrentSkinName(), juce::String::repeatedString("a", 62));
    EXPECT_TRUE(e.getCurrentSkinName().toUTF8().sizeInBytes() <= 64);
}

TEST_F(EditorFixture, OpensWithTheSkinOfTheInstanceRecordAndSwitchesOnSelection)
{
    const auto family = Tarq::Paths::contentRootFolder().getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    // These are real files in the content folder, where the editor looks its skins up by file
    // name. The test removes the folder at its end.
    ASSERT_TRUE(family.createDirectory());
    family.getChildFile("Dusk.json").replaceWithText(R"({"colors": {"containerFG": "#123456"}})");
    family.getChildFile("Dawn.json").replaceWithText(R"({"colors": {"containerFG": "#654321"}})");
    std::strcpy(ui().mainSkin, "Dusk.json");

    auto& e = openEditor();
    // The skin support is the editor's child and draws with the editor's look-and-feel.
    EXPECT_EQ(e.getSkinSupport(), &e.getSkinHost());
    EXPECT_EQ(e.getSkinHost().getParentComponent(), &e);
    EXPECT_EQ(&e.getSkinHost().getLookAndFeel(), &e.getMainLookAndFeel());
    EXPECT_EQ(e.getSkinHost().getSkinName(), "Dusk.json");
    // The skin gives six hex digits without alpha, and the colour comes out opaque: #123456
    // becomes ff123456.
    EXPECT_EQ(e.getSkinColour("containerFG").getARGB(), 0xff123456u);

    e.selectSkin("Dawn.json");
    EXPECT_EQ(e.getSkinHost().getSkinName(), "Dawn.json");
    EXPECT_EQ(e.getSkinColour("containerFG").getARGB(), 0xff654321u);
    // A selection is stored twice: in this instance's record, and in the preferences as the
    // default skin.
    EXPECT_STREQ(ui().mainSkin, "Dawn.json");
    if (auto& prefs = processor->getEngine().preferences)
    {
        EXPECT_STREQ(prefs->defaultSkin, "Dawn.json");
    }

    // A reopened editor starts from the definitions again, then the stored skin.
    closeEditor();
    auto& again = openEditor();
    EXPECT_EQ(again.getSkinHost().getSkinName(), "Dawn.json");
    EXPECT_EQ(again.getSkinColour("containerFG").getARGB(), 0xff654321u);
    family.deleteRecursively();
}

#include "gui/editor/GUI_FocusRect.h"

TEST_F(EditorFixture, CommandsReachTheFocusedPatternEditorOnly)
{
    auto& e = openEditor();
    EXPECT_EQ(e.getNextCommandTarget(), nullptr);

    // The targets serve only as identities to compare. Each ends the command chain itself, so what
    // is returned can only come from the editor's own search.
    struct Target : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands(juce::Array<juce::CommandID>&) override {}
        void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) override {}
        bool perform(const InvocationInfo&) override { return true; }
    } first, second;
    GUI_FocusRect frameA, frameB;
    juce::Component areaA, areaB, loose;
    e.getSkinHost().addAndMakeVisible(frameA);
    e.getSkinHost().addAndMakeVisible(frameB);
    e.getSkinHost().addAndMakeVisible(loose);
    frameA.addAndMakeVisible(areaA);
    frameB.addAndMakeVisible(areaB);
    // The second argument ties a target to an area. The target is eligible only while the focus
    // frame around that area holds the keyboard focus.
    e.addCommandTarget(&first, &areaA);
    e.addCommandTarget(&second, &areaB);
    e.addCommandTarget(&second, &loose); // no focus frame above: never eligible

    GuiTest::Window window(nullptr, 10, 10); // a desktop window so focus can be taken
    window.content.addAndMakeVisible(e);
    ASSERT_TRUE(window.takeKeyboardFocus());
    frameB.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return frameB.hasKeyboardFocus(true); }));
    EXPECT_EQ(e.getNextCommandTarget(), &second);
    // The search leaves out the target it starts from. With frame B focused, second is the only
    // eligible one, so nothing is left.
    EXPECT_EQ(e.findNextCommandTarget(&second), nullptr);
    EXPECT_EQ(e.findNextCommandTarget(&first), &second);
    frameA.grabKeyboardFocus();
    // The order is first, second, and second again for the loose area. Starting after second, the
    // search passes the loose entry and wraps round to first.
    EXPECT_EQ(e.findNextCommandTarget(&second), &first); // wraps past the end
    e.removeCommandTarget(&first);
    // Frame A still has the focus but no target any more, and the targets of other frames do not
    // step in.
    EXPECT_EQ(e.getNextCommandTarget(), nullptr);
    // The fixture owns the editor, so it is taken out before the window is destroyed at the end of
    // the test.
    window.content.removeChildComponent(&e);
}

TEST_F(EditorFixture, PendingNotificationsShowAsErrorsElseTheAlertClears)
{
    auto& e = openEditor();
    GuiTest::pump(30);
    e.statusPoll = [](OrvelAudioProcessor&) { return OrvelEditor::Notification{1, "future_format", {{"name", "Pad"}}}; };
    // The avatar state and the stored error change at once, while the dialog opens later from the
    // message loop and has to be awaited.
    e.checkNotifications();
    EXPECT_EQ(e.getAvatarState(), 2);
    EXPECT_TRUE(e.hasLastError());
    GuiTest::runUntil([&] { return e.getMessageDialog().isOpen(); });
    EXPECT_TRUE(e.getMessageDialog().getDescription().contains("*Pad*"));

    // Without a poll there is nothing to report, and the next check clears the alert, the stored
    // error and the open dialog together.
    e.statusPoll = nullptr;
    e.checkNotifications();
    EXPECT_EQ(e.getAvatarState(), 0);
    EXPECT_FALSE(e.hasLastError());
    EXPECT_FALSE(e.getMessageDialog().isOpen());
    EXPECT_EQ(Tarq::GUI_AudioProcessorEditor::zoomText(0.754f), "zoom: 75%");
}

// A settings file that did not read is told once in the process, in the editor's message dialog with the name it
// was kept under.
TEST_F(EditorFixture, AnUnreadableSettingsFileIsToldOnce)
{
    // The processor's own poll, which the editor tests leave out elsewhere.
    OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor& p)
    {
        // The processor's poll has its own result type, so it is converted field by field into the
        // editor's.
        auto n = Tarq::pollStatusNotification(p);
        return OrvelEditor::Notification{n.kind, n.key, Tarq::PlaceholderMap(n.values.begin(), n.values.end())};
    };
    // The default poll is static. The guard clears it even when an ASSERT below returns early, so
    // later tests do not poll with it.
    const juce::ScopeGuard noPoll{[] { OrvelEditor::defaultStatusPoll() = nullptr; }};
    // A first editor is opened and closed so that anything already waiting is polled before the
    // test adds its own case.
    openEditor();
    GuiTest::pump(30);
    closeEditor();
    const auto folder = Tarq::Paths::cacheFolder().getChildFile("unreadable-told");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    // The text breaks off inside a value, so it cannot be read as JSON.
    ASSERT_TRUE(folder.getChildFile("preferences.json").replaceWithText("{\"midi\": {\"cc\": fals"));
    // A separate object from the engine's preferences: the failure must reach the editor wherever
    // in the process the file was loaded.
    Preferences elsewhere;
    elsewhere.load(folder);

    auto& e = openEditor();
    auto& dialog = e.getMessageDialog();
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog.isOpen(); }));
    EXPECT_EQ(dialog.getName(), "Settings reset");
    EXPECT_TRUE(dialog.getDescription().contains("*preferences.json*")) << dialog.getDescription();
    EXPECT_TRUE(dialog.getDescription().contains(folder.getChildFile("preferences.unreadable.json").getFullPathName()));
    dialog.getButton(0).triggerClick();
    GuiTest::pump(30);
    closeEditor();

    // Another editor may show what still holds (the missing library), not this again.
    auto& again = openEditor();
    GuiTest::pump(50);
    // Another notification may rightly be open here, so only a dialog with this name counts as a
    // repeat.
    EXPECT_FALSE(again.getMessageDialog().isOpen() && again.getMessageDialog().getName() == "Settings reset")
        << "told once";
}

TEST_F(EditorFixture, ANewEditorPollsWithTheDefaultStatusPoll)
{
    OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor&)
    { return OrvelEditor::Notification{1, "future_format", {{"name", "Pad"}}}; };
    auto& e = openEditor();
    // Cleared as soon as the editor is open. The message loop does not run before the checks, so
    // the poll must have happened during opening.
    OrvelEditor::defaultStatusPoll() = nullptr;
    EXPECT_TRUE(e.hasLastError());
    EXPECT_EQ(e.getAvatarState(), 2);
}

#include "gui/editor/GUI_UserAvatar.h"

TEST_F(EditorFixture, UserMenuEntriesFollowTheEditorState)
{
    auto& e = openEditor();
    Tarq::GUI_UserAvatar avatar(e);
    // Builds a new menu on each call, because the enabled state is fixed when the menu is built.
    // The iterator visits the top level only, not submenus.
    const auto entries = [&]
    {
        std::map<juce::String, bool> enabled;
        const auto built = avatar.buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(built); it.next();)
            enabled[it.getItem().text] = it.getItem().isEnabled;
        return enabled;
    };
    auto menu = entries();
    EXPECT_TRUE(menu.count("Set size"));
    EXPECT_FALSE(menu["Show last error"]);
    avatar.setState(2);
    EXPECT_TRUE(entries()["Show last error"]);
    avatar.setState(0);

    // Unlike a plain resize, the user's choice also becomes the default scale in the settings.
    e.setUserScale(0.5f);
    EXPECT_EQ(e.getWidth(), 733);
    EXPECT_FLOAT_EQ(processor->getEngine().settings->defaultScale, 0.5f);
}

TEST_F(EditorFixture, UserMenuShowsAndHidesTheLogWindowWhichGoesWithTheLastEngine)
{
    auto& e = openEditor();
    Tarq::GUI_UserAvatar avatar(e);
    // Looks the entry up in a fresh menu each time, since its tick is set when the menu is built.
    // An empty item means it was not found, and the ASSERT below stops before its missing action
    // could be called.
    const auto logItem = [&]
    {
        const auto menu = avatar.buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Show log window") return it.getItem();
        return juce::PopupMenu::Item();
    };
    ASSERT_EQ(logItem().text, "Show log window");
    EXPECT_TRUE(logItem().isEnabled);
    EXPECT_FALSE(logItem().isTicked);
    logItem().action();
    auto* window = Tarq::getLogWindow(e);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(logItem().isTicked);
    logItem().action();
    EXPECT_FALSE(window->isVisible());
    // Shown again, so that the window is open when the last engine goes.
    logItem().action();
    // A raw pointer would dangle after the deletion, whereas a SafePointer turns null and can be
    // checked.
    juce::Component::SafePointer<juce::Component> watch(window);
    closeEditor();
    processor.reset();
    GuiTest::pump();
    EXPECT_EQ(watch, nullptr) << "closed with the last engine";
}

TEST_F(EditorFixture, FrontPanelMakesPagesOnFirstShowAndRemembersTheCurrentOne)
{
    auto& front = openEditor().getFront();
    int made = 0;
    // Replaces the factories before those pages are first shown, so that made counts each
    // creation. Page 0 is left out because it is current from the start.
    for (int id = 1; id < PluginEditor_Front::numPages; ++id)
        front.getPageEntry(id).factory = [&made, id]
        {
            ++made;
            return new juce::Component(PluginEditor_Front::getPageName(id));
        };
    EXPECT_EQ(front.getCurrentPageId(), 0);
    EXPECT_EQ(front.getPageContainer().getBounds().getWidth(), OrvelEditor::designWidth);
    EXPECT_EQ(front.getPageContainer().getHeight(), 833);
    EXPECT_EQ(front.getLoadingOverlay().getBounds(), front.getPageContainer().getBounds());
    for (int id = 1; id < PluginEditor_Front::numPages; ++id)
        EXPECT_FALSE(front.isPageCreated(id)) << id;

    front.showPage(1);
    EXPECT_EQ(made, 1);
    // The record holds a hash of the page's name rather than its number, so a stored page does not
    // depend on the page order.
    EXPECT_EQ(ui().startPage, Tarq::getStringHash("routing"));
    EXPECT_EQ(front.getPageContainer().getCurrentPage(), front.getPage(1));
    auto* routing = front.getPage(1);
    front.showPage(0);
    front.showPage(1);
    front.showPage(1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(front.getPage(1), routing);
    EXPECT_TRUE(front.getPage(1)->isVisible());
    EXPECT_FALSE(front.getPage(0)->isVisible());

    // Only the current page is refreshed; the librarian once, when it is next shown.
    const int librarianBefore = front.getRefreshCount(0), routingBefore = front.getRefreshCount(1);
    // Refreshes page 1, the current one, and leaves page 0 marked as out of date. The first
    // showPage(0) makes up for it and the second finds nothing to do.
    front.updateAll();
    EXPECT_EQ(front.getRefreshCount(1), routingBefore + 1);
    EXPECT_EQ(front.getRefreshCount(0), librarianBefore);
    front.showPage(0);
    front.showPage(0);
    EXPECT_EQ(front.getRefreshCount(0), librarianBefore + 1);

    // Ids outside the page range are ignored and the current page stays.
    front.showPage(7);
    front.showPage(-1);
    EXPECT_EQ(front.getCurrentPageId(), 0);

    // The stored layer is one higher than the index, with 0 for no layer: -1 gives 0 and 3 gives
    // 4. An index of 16 is out of range and leaves the 4 in place.
    front.setCurrentLayer(-1);
    EXPECT_EQ(processor->getEngine().instance.arpSeqUi.currentLayer, 0u);
    front.setCurrentLayer(3);
    front.setCurrentLayer(16);
    EXPECT_EQ(processor->getEngine().instance.arpSeqUi.currentLayer, 4u);

    // The page travels with the instance: a new editor opens on it after its first refresh.
    front.showPage(1);
    closeEditor();
    auto& again = openEditor().getFront();
    again.updateAll();
    EXPECT_EQ(again.getCurrentPageId(), 1);
    EXPECT_EQ(again.getPageContainer().getCurrentIndex(), 1);
    ui().startPage = 12345;
    // The current page is worked out from the stored hash on each call, so the change shows
    // without a refresh. A hash that matches no page name falls back to page 0.
    EXPECT_EQ(again.getCurrentPageId(), 0);
}

TEST_F(EditorThreaded, FrontPanelTickNeverWaitsForTheStateLock)
{
    auto& front = openEditor().getFront();
    EXPECT_TRUE(front.tick());
    // Held until the tick has returned, or 20 s have gone: a tick that waited for the lock returns only after that.
    std::atomic<bool> held{false}, release{false}, letGoAlone{false};
    std::thread holder(
        [&]
        {
            // The returned lock lives until the end of the lambda. It is still held when
            // letGoAlone is written, so a tick that had to wait for it would find that flag
            // already set.
            const auto loads = processor->getEngine().lockStateLoads();
            held = true;
            // The time limit turns a waiting tick into a failed check instead of a test that hangs
            // for good.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!release && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            letGoAlone = !release;
        });
    while (!held)
        std::this_thread::yield();
    // False means that the tick found the lock taken and skipped its work. The release comes only
    // after both checks, or the holder could let go early and hide a wait.
    EXPECT_FALSE(front.tick());
    EXPECT_FALSE(letGoAlone) << "the tick waited for the state lock";
    release = true;
    holder.join();
    EXPECT_TRUE(front.tick());
}

TEST_F(EditorFixture, LoadingOverlayShowsASnapshotAndLetsClicksThrough)
{
    auto& overlay = openEditor().getFront().getLoadingOverlay();
    // Both start as true, so a false afterwards must have been written by the call.
    bool self = true, children = true;
    overlay.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_TRUE(overlay.isAlwaysOnTop());
    EXPECT_FALSE(overlay.isOpaque());
    overlay.show();
    EXPECT_TRUE(overlay.isShowingSnapshot());
    // Opaque only while the snapshot covers the whole area. Without it the overlay must not claim
    // to be opaque, or JUCE would leave out painting the page beneath.
    EXPECT_TRUE(overlay.isOpaque());
    overlay.hide();
    EXPECT_FALSE(overlay.isShowingSnapshot());
    EXPECT_FALSE(overlay.isOpaque());
}
