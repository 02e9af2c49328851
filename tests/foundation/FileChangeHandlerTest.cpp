/*
 * Checks how file changes on disk reach the lists that depend on them. The first test hands paths
 * straight to a FileChangeHandler and watches which shared lists reload, then attaches the handler
 * to a real FileSystemWatcher and lets a new folder travel the whole way. The second test looks at
 * the watcher alone, with a recording listener. Watcher events arrive through the message loop, so
 * both tests must pump that loop before they look at results.
 */
#include "foundation/ContentNameCaches.h"
#include "foundation/FileChangeHandler.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SharedInstance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
struct CountingLibrary : PresetLibrary
{
    int tags = 0, userTags = 0;
    void loadTags() override { ++tags; }
    void loadUserTags() override { ++userTags; }
};
} // namespace

TEST(FileChangeHandler, MapsChangedFilesToTheirLists)
{
    const auto library = test::scratchFolder("change-library");
    setLibraryFolder(library);
    const auto presets = std::make_shared<CountingLibrary>();
    const test::ScopedPresetLibrary stand(presets);
    // The handler is constructed without being given any cache, so the test fills the shared
    // instances and reads the handler's effect from them.
    const auto fx = SharedInstance<FXNameCache>::get();
    const auto main = SharedInstance<SkinNameCacheMain>::get();
    const auto rack = SharedInstance<FXRackNameCache>::get();
    const auto skins = library.getChildFile("Skins/O5 Main");
    skins.createDirectory();
    library.getChildFile("FX Presets").createDirectory();
    for (auto* c : std::initializer_list<FilenameCache*> {fx.get(), rack.get()})
    {
        c->extension = ".ovf";
        c->addFolder(library.getChildFile("FX Presets"));
    }
    main->extension = ".zip;.json";
    main->addFolder(skins);
    library.getChildFile("FX Presets/old.ovf").replaceWithText("x");
    fx->scan();
    rack->scan();
    main->scan();

    FileChangeHandler handler;
    // The path alone decides here, as the test writes neither file. "Tags.CSV" and "user_tags.csv"
    // must each raise only their own counter, and the letter case of the name does not matter.
    handler.fileChanged(library.getChildFile("Tags.CSV"), FileSystemWatcher::fileUpdated);
    handler.fileChanged(library.getChildFile("user_tags.csv"), FileSystemWatcher::fileUpdated);
    EXPECT_EQ(presets->tags, 1);
    EXPECT_EQ(presets->userTags, 1);

    // The file exists before any event is sent, so a rescan caused by a wrong path would show at
    // once as 2 entries instead of 1.
    library.getChildFile("FX Presets/new.ovf").replaceWithText("x");
    handler.fileChanged(library.getChildFile("FX Presets/sub/new.ovf"), FileSystemWatcher::fileCreated);
    handler.fileChanged(library.getChildFile("fx presets/new.ovf"), FileSystemWatcher::fileCreated);
    EXPECT_EQ(fx->getFiles().size(), 1) << "sub-folders and other letter case are not the effect folder";
    // With the exact folder path the effect list is read again and goes from old.ovf alone to 2
    // files.
    handler.fileChanged(library.getChildFile("FX Presets/new.ovf"), FileSystemWatcher::fileCreated);
    EXPECT_EQ(fx->getFiles().size(), 2);
    EXPECT_EQ(rack->getFiles().size(), 1) << "the rack list waits for the next pool pass";

    // Through the watcher: a new skin folder deep below "Skins".
    FileSystemWatcher watcher;
    handler.attach(&watcher);
    watcher.addFolder(library);
    EXPECT_EQ(watcher.getWatchedFolders().size(), 1);
    skins.getChildFile("Neon").createDirectory();
    skins.getChildFile("Neon/skin.json").replaceWithText("{}");
    // The skin list holds the folder's name "Neon", not the path of the skin.json inside it.
    EXPECT_TRUE(test::pumpUntil([&] { return main->getFiles().contains("Neon"); }));
    handler.attach(nullptr);
    watcher.removeAllFolders();
    EXPECT_TRUE(watcher.getWatchedFolders().isEmpty());

    // The library folder set at the top outlives this test, so it is reset for the tests that
    // follow.
    setLibraryFolder({});
}

TEST(FileSystemWatcher, ReportsChangesBelowWatchedFoldersOnTheMessageThread)
{
    struct Recorder : FileSystemWatcher::Listener
    {
        juce::Array<juce::File> files;
        bool onMessageThread = true;
        void fileChanged(const juce::File& f, FileSystemWatcher::FileSystemEvent) override
        {
            // One call on another thread makes the flag false for good, so a single check at the
            // end covers each event.
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            files.addIfNotAlreadyThere(f);
        }
    };
    const auto root = test::scratchFolder("watcher");
    root.getChildFile("a/b").createDirectory();
    FileSystemWatcher watcher;
    Recorder recorder;
    watcher.addListener(&recorder);
    watcher.addFolder(root);
    root.getChildFile("a/b/deep.txt").replaceWithText("1");
    root.getChildFile("new").createDirectory();
    juce::Thread::sleep(100); // the new folder gets its own watch first
    root.getChildFile("new/inner.txt").replaceWithText("2");
    EXPECT_TRUE(test::pumpUntil([&] {
        return recorder.files.contains(root.getChildFile("a/b/deep.txt"))
               && recorder.files.contains(root.getChildFile("new/inner.txt"));
    }));
    EXPECT_TRUE(recorder.onMessageThread);
    watcher.removeFolder(root);
    recorder.files.clear();
    root.getChildFile("a/after.txt").replaceWithText("3");
    // An absence can only be tested by waiting: the loop runs for 300 ms so that a stray event has
    // time to arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_TRUE(recorder.files.isEmpty());
    // The recorder was declared after the watcher and is destroyed before it, so it has to be
    // unregistered while it still exists.
    watcher.removeListener(&recorder);
}
