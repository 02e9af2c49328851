// The status poll's notices as the editor shows them, in an installation without a factory library.
#include "GuiTestSupport.h"

#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/GUI_Header.h"
#include "gui/editor/OrvelEditor.h"
#include "net/StatusPoll.h"
#include "tests/gui/EditorLibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

TEST(StatusNotices, NoLibraryIsSaidOnceAndAPresetThatCannotSoundSaysWhy)
{
    test::ScopedHome home("status-notices");
    resetStatusPollProcessFlags();
    Paths::sharedDocumentsFolder().getChildFile("Tarq").createDirectory();
    const auto library = getLibraryFolder();
    setLibraryFolder({});
    // Editors in these tests poll nothing unless told: this one polls the processor as in the plug-in.
    OrvelEditor::defaultStatusPoll() = &OrvelEditor::pollProcessorStatus;
    OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
    const juce::ScopeGuard restore{[library]
    {
        OrvelAudioProcessor::setEditorFactory(nullptr);
        OrvelEditor::defaultStatusPoll() = nullptr;
        setLibraryFolder(library);
    }};

    // A sound whose first oscillator plays a user sample this home does not have.
    const auto gone = Paths::cacheFolder().getChildFile("LD Gone.fxp");
    {
        auto maker = std::make_unique<OrvelAudioProcessor>(true);
        auto& preset = maker->getEngine().preset;
        copyStringZeroed(preset.properties.name, "LD Gone", 64);
        preset.osc[0].type = kOscSample;
        copyStringZeroed(preset.oscNames[0].name, "User Samples/Gone", i32(sizeof(preset.oscNames[0].name)));
        ASSERT_TRUE(maker->getEngine().saveFXP(gone));
    }

    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->prepareToPlay(48000.0, 256);
    if (auto& settings = processor->getEngine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
    std::unique_ptr<OrvelEditor> editor(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    ASSERT_NE(editor, nullptr);
    GuiTest::Window window(nullptr, 1466, 1112);
    window.content.addAndMakeVisible(*editor);
    const auto closeEditor = [&]
    {
        window.content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
    };
    auto* dialog = &editor->getMessageDialog();
    const auto pending = [&] { return processor->getStatusPollState().pending.key; };

    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog->isOpen(); }));
    EXPECT_TRUE(dialog->getTitle().startsWith("No library found")) << dialog->getTitle();
    EXPECT_EQ(pending(), "no_lib");
    dialog->getButton(0).triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return !dialog->isOpen(); }));

    // Said once: not after a load, a change of oscillator kind or a new editor window.
    test::actionOf(editor->getFront().getHeader().buildPresetMenu(), "Reset to saw init")();
    GuiTest::pump(200);
    EXPECT_FALSE(dialog->isOpen()) << dialog->getTitle();
    editor->setOscillatorType(0, kOscFM);
    GuiTest::pump(50);
    EXPECT_FALSE(dialog->isOpen()) << dialog->getTitle();
    closeEditor();
    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window.content.addAndMakeVisible(*editor);
    dialog = &editor->getMessageDialog();
    GuiTest::pump(200);
    EXPECT_FALSE(dialog->isOpen()) << dialog->getTitle();
    EXPECT_TRUE(pending().isEmpty()) << pending();

    // The silent preset says why, although no library is set.
    ASSERT_TRUE(processor->getPresetIO().loadPresetAsync(gone.getFullPathName()));
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog->isOpen(); }));
    // The user's own sample comes back by importing it again: no pack to repair.
    EXPECT_EQ(pending(), "missing_usersample");
    const auto text = dialog->getTitle();
    EXPECT_TRUE(text.startsWith("Unknown sample")) << text;
    EXPECT_TRUE(text.contains("*Gone*")) << text;
    EXPECT_TRUE(text.contains("There will be *no sound*!")) << text;
    EXPECT_TRUE(text.contains("re-import")) << text;
    EXPECT_FALSE(text.contains("Cloud")) << text;
    dialog->close();
    GuiTest::runUntil([&] { return !processor->getPresetIO().isBusy(); });
    closeEditor();
}
