// The content team's tools as the folder menu starts them: who sees them, their option dialogs, the progress
// dialogs with their stop and log view, and the expansion export with author and notes.
#include "GuiTestSupport.h"
#include "MenuTestSupport.h"

#include "content/library/PresetNameCache.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "gui/editor/GUI_ExpansionExportDialog.h"
#include "gui/editor/GUI_PresetProcessingDialog.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"
#include "tests/content/OvsContainerTestSupport.h"
#include "tests/gui/EditorLibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

using namespace Tarq;

namespace
{
std::map<juce::String, bool> entriesOf(const juce::PopupMenu& menu)
{
    return GuiTest::menuEntries(menu);
}

// Runs a menu entry as the menu does, after checking it may be chosen.
void choose(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
        {
            ASSERT_TRUE(it.getItem().isEnabled) << text;
            it.getItem().action();
            return;
        }
    FAIL() << "no entry " << text;
}

using GuiTest::findOpenDialog;

LoggingComponent* logViewOf(ModalDialog& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* log = dynamic_cast<LoggingComponent*>(child)) return log;
    return nullptr;
}

bool logHolds(ModalDialog& dialog, const juce::String& text)
{
    if (auto* log = logViewOf(dialog))
        for (const auto& entry : log->getEntries())
            if (entry.message.contains(text)) return true;
    return false;
}

void click(juce::Button& b)
{
    b.triggerClick();
    GuiTest::pump(20);
}
} // namespace

class ContentTools : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        writePreset(presets().getChildFile("Exp/XP One.fxp"));
        writePreset(presets().getChildFile("Exp/XP Two.fxp"));
        writePreset(presets().getChildFile("Other/OT Piano.fxp"), "DeepS/Piano");
        auto db = PresetNameCache::getInstance();
        const auto properties = db->getContentPropertiesFile();
        properties.getParentDirectory().createDirectory();
        properties.replaceWithText(R"([{"id": 5, "name": "My Exp", "sample_folder": "MyExp", "preset_folders": "Exp"},
                                       {"id": 6, "name": "Deep Pack", "sample_folder": "DeepS", "preset_folders": "EX Deep"}])");
        db->parseContentProperties();
        const auto samples = library.getChildFile("Samples").getChildFile("MyExp");
        samples.createDirectory();
        samples.getChildFile("Spare.ovs").replaceWithText("no preset plays this");
    }

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        engine().contentDeveloper = true;
    }

    void TearDown() override
    {
        GuiTest::runUntil([&] { return !front().isToolRunning(); }, 20000);
        auto db = PresetNameCache::getInstance();
        db->getContentPropertiesFile().deleteFile();
        db->parseContentProperties();
        EditorLibraryFixture::TearDown();
    }

    juce::PopupMenu folderMenu(const juce::StringArray& keys)
    {
        auto& lib = librarian();
        juce::Array<int> rows;
        for (const auto& key : keys)
            rows.add(lib.indexOfFolder(key));
        lib.setSelectedFolderRows(rows);
        juce::PopupMenu menu;
        front().fillFolderMenu(menu);
        return menu;
    }

    ModalDialog* dialog(const juce::String& title) { return findOpenDialog(*editor->getSkinSupport(), title); }
};

TEST_F(ContentTools, FolderMenuOffersTheToolsToEveryone)
{
    const char* tools[] = {"Generate Previews", "Batch Process Expansion", "Check Presets for Errors",
                           "Extract OVS", "Generate XP Stats", "Generate OVS Stats"};
    for (bool developer : {false, true})
    {
        engine().contentDeveloper = developer;
        const auto entries = entriesOf(folderMenu({"dir/Exp"}));
        for (const char* tool : tools)
            EXPECT_TRUE(entries.at(tool)) << tool << " " << developer;
    }
    EXPECT_TRUE(entriesOf(folderMenu({"dir/Other"})).at("Export Expansion..."));
    // Batch processing takes one folder, and only one that belongs to a known expansion.
    EXPECT_FALSE(entriesOf(folderMenu({"dir/Other"})).at("Batch Process Expansion"));
    EXPECT_FALSE(entriesOf(folderMenu({"dir/Exp", "dir/Other"})).at("Batch Process Expansion"));
}

// The error check asks first; Cancel starts nothing. Once started, "OK" stays disabled until the last report
// (even when the dialog is laid out again) and the dialog keeps its log view open until "OK".
TEST_F(ContentTools, CheckAsksForItsOptionsAndKeepsItsLogUntilOK)
{
    choose(folderMenu({"dir/Exp"}), "Check Presets for Errors");
    auto* options = dialog("Batch Process");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->getComboBox("loadsamples"), nullptr);
    ASSERT_NE(options->getComboBox("rendering"), nullptr);
    EXPECT_EQ(options->getComboBox("loadsamples")->getText(), "Skip Samples");
    EXPECT_EQ(options->getComboBox("rendering")->getText(), "Skip Rendering");
    click(options->getButton(0));
    GuiTest::pump(100);
    EXPECT_EQ(dialog("Batch Process"), nullptr);
    EXPECT_FALSE(front().isToolRunning());

    choose(folderMenu({"dir/Exp"}), "Check Presets for Errors");
    options = dialog("Batch Process");
    ASSERT_NE(options, nullptr);
    options->getComboBox("loadsamples")->setSelectedItemIndex(1, juce::sendNotificationSync);
    {
        // The tool waits to build its own engine while the test holds the engines' setup: the dialog is seen
        // in its running state.
        const juce::ScopedLock hold(engineSetupLock());
        click(options->getButton(1));
        ASSERT_TRUE(GuiTest::runUntil([&] { return dialog("Batch Process Processing") != nullptr; }));
        auto* progress = dialog("Batch Process Processing");
        EXPECT_EQ(progress->getProgressBar("prog1"), nullptr) << "one expansion: no total bar";
        EXPECT_NE(progress->getProgressBar("prog2"), nullptr);
        ASSERT_NE(logViewOf(*progress), nullptr);
        EXPECT_FALSE(progress->getButton(0).isEnabled());
        EXPECT_TRUE(progress->getButton(1).isEnabled()) << "Stop";
        auto* host = editor->getSkinSupport();
        host->setSize(host->getWidth() - 2, host->getHeight());
        host->setSize(host->getWidth() + 2, host->getHeight());
        EXPECT_FALSE(progress->getButton(0).isEnabled()) << "a new layout keeps OK disabled";
    }
    auto* progress = dialog("Batch Process Processing");
    ASSERT_TRUE(GuiTest::runUntil([&] { return progress->getButton(0).isEnabled(); }, 20000));
    EXPECT_FALSE(front().isToolRunning());
    EXPECT_FALSE(progress->getButton(1).isEnabled()) << "nothing left to stop";
    EXPECT_TRUE(logHolds(*progress, "Starting batch processing on: My Exp"));
    GuiTest::pump(200);
    ASSERT_EQ(dialog("Batch Process Processing"), progress) << "open until OK";
    click(progress->getButton(0));
    EXPECT_EQ(dialog("Batch Process Processing"), nullptr);
}

// The processing dialog's switches, then one run over the expansion with what they say: the author is
// written into every preset and the sample container no preset plays is moved aside.
TEST_F(ContentTools, BatchProcessRunsWithTheOptionsOfItsDialog)
{
    choose(folderMenu({"dir/Exp"}), "Batch Process Expansion");
    auto* asked = dynamic_cast<GUI_PresetProcessingDialog*>(dialog("Batch-process presets"));
    ASSERT_NE(asked, nullptr);
    auto& c = asked->getControls();
    EXPECT_EQ(c.presets, "Exp");
    EXPECT_EQ(c.samples, "MyExp");
    auto o = asked->getOptions();
    EXPECT_FALSE(o.overwriteAuthor);
    EXPECT_TRUE(o.author.isEmpty());
    EXPECT_TRUE(o.optimize);
    EXPECT_TRUE(o.detectUnusedSamples);
    EXPECT_FALSE(o.simulate);
    EXPECT_FALSE(c.author.isEnabled());

    // Without "Optimize" the detection is greyed out but keeps its own state.
    click(c.optimize);
    EXPECT_FALSE(c.detectUnusedSamples.isEnabled());
    EXPECT_NEAR(c.detectUnusedSamples.getAlpha(), 0.25f, 0.01f);
    EXPECT_TRUE(asked->getOptions().detectUnusedSamples);
    EXPECT_FALSE(asked->getOptions().optimize);
    click(c.optimize);
    EXPECT_TRUE(c.detectUnusedSamples.isEnabled());

    // Text typed before the field is disabled again still comes back.
    click(c.overwriteAuthor);
    ASSERT_TRUE(c.author.isEnabled());
    c.author.insertTextAtCaret("Team");
    click(c.overwriteAuthor);
    EXPECT_FALSE(asked->getOptions().overwriteAuthor);
    EXPECT_EQ(asked->getOptions().author, "Team");
    click(c.overwriteAuthor);

    const auto spare = library.getChildFile("Samples/MyExp/Spare.ovs");
    click(asked->getButton(1));
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog("Batch Process Processing") != nullptr; }));
    auto* progress = dialog("Batch Process Processing");
    EXPECT_NE(progress->getProgressBar("prog"), nullptr);
    ASSERT_TRUE(GuiTest::runUntil([&] { return progress->getButton(0).isEnabled(); }, 30000));
    for (const char* name : {"Exp/XP One.fxp", "Exp/XP Two.fxp"})
    {
        auto p = std::make_unique<OrvelAudioProcessor>(true);
        ASSERT_TRUE(p->getEngine().loadFXP(presets().getChildFile(name))) << name;
        EXPECT_STREQ(p->getEngine().preset.properties.author, "Team") << name;
    }
    EXPECT_FALSE(spare.existsAsFile());
    EXPECT_TRUE(library.getChildFile("Samples/MyExp/unused/Spare.ovs").existsAsFile());
    click(progress->getButton(0));
}

// The menu hands over the chosen preset folders; the extraction works on their packs' sample folders, which
// are named differently here.
TEST_F(ContentTools, ExtractionReachesTheSampleFolderOfTheChosenExpansion)
{
    const auto folder = library.getChildFile("Samples/MyExp");
    const auto bytes = OvsContainerWriter::writeContainer(0x050212, "MyExp/Keys",
                                                          {test::writerZones({test::makeTestZone(300, false, 60, 0, 127)})});
    ASSERT_TRUE(folder.getChildFile("Keys.ovs").replaceWithData(bytes.data(), bytes.size()));
    choose(folderMenu({"dir/Exp"}), "Extract OVS");
    ASSERT_TRUE(GuiTest::runUntil([&] { return !front().isToolRunning(); }, 20000));
    EXPECT_TRUE(folder.getChildFile("wav_out/Keys/Keys - 001 - C2.wav").existsAsFile());
    GuiTest::runUntil([&] { return dialog("Extract OVS") == nullptr; });
    EXPECT_EQ(dialog("Extract OVS"), nullptr) << "the last report closes the dialog";
}

// "Stop" ends a tool at its next preset: a statistics run stopped before its walk writes no report, and the
// instance keeps its sound.
TEST_F(ContentTools, StopEndsTheToolWithoutItsReport)
{
    const auto report = Paths::desktopFolder().getChildFile("Orvel XP Stats.txt");
    report.deleteFile();
    const auto before = loadedName();
    {
        const juce::ScopedLock hold(engineSetupLock());
        choose(folderMenu({"dir/Exp", "dir/Other"}), "Generate XP Stats");
        ASSERT_TRUE(GuiTest::runUntil([&] { return dialog("Generating XP Stats") != nullptr; }));
        auto* progress = dialog("Generating XP Stats");
        EXPECT_NE(progress->getProgressBar("prog1"), nullptr) << "two expansions: a total bar";
        EXPECT_NE(progress->getProgressBar("prog2"), nullptr);
        ASSERT_EQ(progress->getNumButtons(), 1);
        click(progress->getButton(0));
        EXPECT_EQ(dialog("Generating XP Stats"), nullptr);
    }
    ASSERT_TRUE(GuiTest::runUntil([&] { return !front().isToolRunning(); }, 20000));
    GuiTest::pump(100);
    EXPECT_FALSE(report.exists());
    EXPECT_EQ(loadedName(), before);

    // Run to its end, the same action writes the report and closes its dialog.
    choose(folderMenu({"dir/Exp", "dir/Other"}), "Generate XP Stats");
    ASSERT_TRUE(GuiTest::runUntil([&] { return report.existsAsFile() && !front().isToolRunning(); }, 20000));
    GuiTest::runUntil([&] { return dialog("Generating XP Stats") == nullptr; });
    EXPECT_EQ(dialog("Generating XP Stats"), nullptr);
    EXPECT_TRUE(report.loadFileAsString().contains("XP One"));
}

// Author and notes travel into the archive; the remembered author fills the field whole while typing stops at
// 16 characters; the archive replaces the chosen file only once it is whole, and the expansions it needs are
// named. A cancelled chooser or a target that cannot be written leaves no file.
TEST_F(ContentTools, ExportTakesAuthorAndNotesAndWritesOnlyWholeArchives)
{
    const auto out = home.getChildFile("exports");
    out.createDirectory();
    const auto target = out.getChildFile("Other.ovx");
    target.replaceWithText("an older archive");
    juce::File answer = target, proposed;
    front().chooseExportFile = [&](const juce::File& p, std::function<void(const juce::File&)> chosen)
    {
        proposed = p;
        chosen(answer);
    };
    engine().preferences->author = "Someone With A Long Name";

    const auto exportOnce = [&](const std::function<void(GUI_ExpansionExportDialog&)>& fill)
    {
        choose(folderMenu({"dir/Other"}), "Export Expansion...");
        auto* asked = dynamic_cast<GUI_ExpansionExportDialog*>(dialog("Expansion Options"));
        ASSERT_NE(asked, nullptr);
        fill(*asked);
        click(asked->getButton(1));
    };
    exportOnce([](GUI_ExpansionExportDialog& d)
    {
        EXPECT_EQ(d.getAuthorField().getText(), "Someone With A Long Name");
        // Typed over the whole field, as a user selects it and types.
        d.getAuthorField().selectAll();
        d.getAuthorField().insertTextAtCaret("Exactly sixteen!+more");
        EXPECT_EQ(d.getAuthorField().getText(), "Exactly sixteen!");
        d.getNotesField().insertTextAtCaret("Warm keys\nand pads");
    });
    EXPECT_EQ(proposed.getFileName(), "Other.ovx");
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog("Export Expansion This expansion needs") != nullptr; }, 20000));
    auto* notice = dialog("Export Expansion This expansion needs");
    EXPECT_TRUE(notice->getTitle().contains("*Deep Pack*")) << notice->getTitle();
    notice->close();
    EXPECT_EQ(engine().preferences->author, "Exactly sixteen!") << "remembered for the next export";

    juce::ZipFile zip(target);
    const auto* info = zip.getEntry("info.json");
    ASSERT_NE(info, nullptr) << "the older file was replaced by the archive";
    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(*info));
    EXPECT_EQ(juce::JSON::parse(in->readEntireStreamAsString())["notes"].toString(), "Warm keys\nand pads");
    // The typed author is the presets' author.
    const auto* preset = zip.getEntry("Presets/OT Piano.fxp");
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(zip.uncompressEntry(zip.getIndexOfFileName("Presets/OT Piano.fxp"), out).wasOk());
    {
        auto p = std::make_unique<OrvelAudioProcessor>(true);
        ASSERT_TRUE(p->getEngine().loadFXP(out.getChildFile("Presets/OT Piano.fxp")));
        // The preset record keeps 15 characters and its terminator.
        EXPECT_STREQ(p->getEngine().preset.properties.author, "Exactly sixteen");
    }
    out.getChildFile("Presets").deleteRecursively();

    answer = juce::File();
    const auto written = target.getLastModificationTime();
    exportOnce([](GUI_ExpansionExportDialog&) {});
    GuiTest::pump(300);
    EXPECT_EQ(target.getLastModificationTime(), written) << "a cancelled chooser exports nothing";

    answer = out.getChildFile("missing").getChildFile("Other.ovx");
    exportOnce([](GUI_ExpansionExportDialog&) {});
    ASSERT_TRUE(GuiTest::runUntil([&] { return dialog("Export Expansion The expansion could not") != nullptr; }, 20000));
    dialog("Export Expansion The expansion could not")->close();
    EXPECT_FALSE(answer.getParentDirectory().exists());
    EXPECT_EQ(out.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ(out.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "no file written aside is left";
}

// Closing the editor never waits for a running tool: the tool stops at its next preset on its own thread, the
// engine sees it end, and nothing it reports afterwards reaches the closed editor or its dialogs.
// Its tests run another thread beside the editor.
class ContentToolsThreaded : public ContentTools
{
};

TEST_F(ContentToolsThreaded, ClosingTheEditorWhileAToolRunsReturnsAtOnce)
{
    choose(folderMenu({"dir/Exp"}), "Check Presets for Errors");
    auto* options = dialog("Batch Process");
    ASSERT_NE(options, nullptr);
    // The tool waits to build its own engine while another thread holds the engines' setup, until the test
    // lets go or 20 s have gone: a close that waited for the tool would return only after that.
    std::promise<void> release;
    std::atomic<bool> held{false}, letGoAlone{false};
    std::thread holder([this, &held, &letGoAlone, released = release.get_future()]
    {
        const juce::ScopedLock hold(engineSetupLock());
        held = true;
        letGoAlone = released.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    });
    struct LetGo
    {
        std::promise<void>& release;
        std::thread& holder;
        ~LetGo()
        {
            if (!holder.joinable()) return;
            release.set_value();
            holder.join();
        }
    } letGo{release, holder};
    while (!held.load()) std::this_thread::yield();
    click(options->getButton(1));
    ASSERT_TRUE(GuiTest::runUntil([&] { return front().isToolRunning(); }));
    const std::weak_ptr<ModalDialog> progress = front().getToolDialog();
    ASSERT_FALSE(progress.expired());

    window->content.removeChildComponent(editor.get());
    processor->editorBeingDeleted(editor.get());
    editor.reset();
    EXPECT_FALSE(letGoAlone) << "closing waited for the tool, which waited for the held setup";
    EXPECT_EQ(engine().backgroundThreads.getNumRunning(), 1) << "the tool is still on its own thread";
    if (const auto d = progress.lock())
    {
        EXPECT_FALSE(d->isOpen()) << "the editor closed its progress dialog";
    }

    release.set_value();
    holder.join();
    EXPECT_TRUE(GuiTest::runUntil([&] { return engine().backgroundThreads.getNumRunning() == 0; }, 20000))
        << "the tool ends on its own";
    GuiTest::pump(100);
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ(findOpenDialog(*juce::Desktop::getInstance().getComponent(i), "Batch Process"), nullptr)
            << "no report shows a dialog";

    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window->content.addAndMakeVisible(*editor);
}

// A tool's options dialog goes with the editor: closed while one is up, the dialog is closed, and its "Process"
// or "Export" clicked afterwards (a click already on its way) starts no tool and writes nothing.
TEST_F(ContentTools, OptionsAnsweredAfterTheEditorClosedStartNothing)
{
    const auto archive = library.getChildFile("Late.ovx");
    bool asked = false;
    const struct
    {
        const char* entry;
        const char* folder;
        const char* title;
    } tools[] = {
        {"Check Presets for Errors", "dir/Exp", "Batch Process"},
        {"Batch Process Expansion", "dir/Exp", "Batch-process presets"},
        {"Export Expansion...", "dir/Other", "Expansion Options"},
    };
    for (const auto& t : tools)
    {
        SCOPED_TRACE(t.entry);
        if (editor == nullptr)
        {
            editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
            window->content.addAndMakeVisible(*editor);
            GuiTest::pump(50);
        }
        engine().contentDeveloper = true;
        front().chooseExportFile = [&](const juce::File&, std::function<void(const juce::File&)> chosen)
        {
            asked = true;
            chosen(archive);
        };
        choose(folderMenu({t.folder}), t.entry);
        ASSERT_NE(dialog(t.title), nullptr);
        const auto held = front().getToolDialog();
        ASSERT_NE(held, nullptr);
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        EXPECT_FALSE(held->isOpen()) << "closed with the editor";
        held->getButton(held->getNumButtons() - 1).triggerClick();
        GuiTest::pump(100);
        EXPECT_EQ(engine().backgroundThreads.getNumRunning(), 0) << "no tool started";
    }
    EXPECT_FALSE(asked) << "no archive asked for";
    EXPECT_FALSE(archive.exists());
    editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
    window->content.addAndMakeVisible(*editor);
}
