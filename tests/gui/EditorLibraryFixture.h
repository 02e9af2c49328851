#pragma once

#include "GuiTestSupport.h"

#include "engine/AsyncPresetIO.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Preferences.h"
#include "foundation/SampleNameCache.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/librarian/GUI_LibrarianFrame.h"
#include "tests/content/library/LibraryFixture.h"

#include <gtest/gtest.h>

namespace Tarq::test
{
// The engine's preset blob, as the host would store it.
inline juce::MemoryBlock presetChunk(OS& engine)
{
    void* data = nullptr;
    const int size = engine.getChunk(&data, true);
    return size > 0 ? juce::MemoryBlock(data, size_t(size)) : juce::MemoryBlock();
}

// The action of the first menu item (sub-menus included) with this text, with its enabled and ticked state.
inline std::function<void()> actionOf(const juce::PopupMenu& menu, const juce::String& text, bool* enabled = nullptr,
                                      bool* ticked = nullptr)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
        {
            if (enabled != nullptr) *enabled = it.getItem().isEnabled;
            if (ticked != nullptr) *ticked = it.getItem().isTicked;
            return it.getItem().action;
        }
    return {};
}

// An editor on the desktop over a processor whose library holds the presets writeLibrary wrote with the engine.
// The front panel acts on messages only while it is on screen, hence the window.
class EditorLibraryFixture : public LibraryFixture
{
  protected:
    virtual void writeLibrary() = 0;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        writeLibrary();
        auto db = PresetNameCache::getInstance();
        db->setPresetsFolder(presets());
        // The user's lists are read by the editor when it opens, as in the plug-in.
        db->startScan(true);
        db->waitForScan();

        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor&) { return OrvelEditor::Notification{}; };
        openInstance();
    }

    void TearDown() override
    {
        closeInstance();
        OrvelAudioProcessor::setEditorFactory(nullptr);
        OrvelEditor::defaultStatusPoll() = nullptr;
        LibraryFixture::TearDown();
    }

    // A new instance with its editor on screen, as a host starts one; the state it kept, when given, goes in first.
    void openInstance(const juce::MemoryBlock* state = nullptr)
    {
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->prepareToPlay(48000.0, 256);
        // Opening editors must not start the process's crash reporter here.
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        engine().preferences->confirmFileOps = true;
        engine().preferences->defaultPreset.clear();
        if (state != nullptr) processor->setStateInformation(state->getData(), int(state->getSize()));
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<GuiTest::Window>(nullptr, 1466, 1112);
        window->content.addAndMakeVisible(*editor);
        // A library of fewer folders never gets there: a short wait, then the scan's message is sent anyway.
        GuiTest::runUntil([&] { return librarian().getFolderRows().size() >= 3; }, 3000);
        librarian().actionListenerCallback("presetsScanned");
    }

    void closeInstance()
    {
        GuiTest::runUntil([&] { return !io().isBusy(); }, 20000);
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        window.reset();
        processor.reset();
    }

    // A program file of the engine's default sound under the file's name, with its own output level.
    static void writeSound(const juce::File& file, int outputLevel)
    {
        file.getParentDirectory().createDirectory();
        auto p = std::make_unique<OrvelAudioProcessor>(true);
        auto& e = p->getEngine();
        copyStringZeroed(e.preset.properties.name, file.getFileNameWithoutExtension().toRawUTF8(), 64);
        e.preset.properties.output = i8(outputLevel);
        ASSERT_TRUE(e.saveFXP(file));
    }

    // The content caches are shared by the process: points them at this library's samples, rescanning the packs.
    void useLibrarySamples(const juce::StringArray& packs)
    {
        const auto samples = library.getChildFile("Samples");
        engine().expansionNames->setFolder(0, samples);
        engine().expansionNames->scan();
        engine().sampleNames->setFolder(0, samples);
        for (const auto& pack : packs)
            engine().sampleNames->requestRescan(pack);
        engine().sampleNames->scan();
    }

    OS& engine() { return processor->getEngine(); }
    AsyncPresetIO& io() { return processor->getPresetIO(); }
    PluginEditor_Front& front() { return editor->getFront(); }
    GUI_Header& header() { return front().getHeader(); }
    GUI_Librarian& librarian() { return front().getMainLibrarian(); }
    juce::String loadedName() { return EditorText::readField(engine().preset.properties.name, 64); }

    bool waitForLoad(const juce::String& name)
    {
        const bool ok = GuiTest::runUntil([&] { return !io().isBusy() && loadedName() == name; }, 20000);
        if (!ok)
            ADD_FAILURE() << "engine holds \"" << loadedName() << "\", preset thread busy: " << io().isBusy()
                          << ", path " << io().getPresetPath();
        return ok;
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<GuiTest::Window> window;
};
} // namespace Tarq::test
