// Several engines in one process: set-up by the first, shared services, tear-down by the last.
#include "content/library/PresetPreviews.h"
#include "content/library/PresetRewriter.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/ProcessorStatusPoll.h"
#include "foundation/BackgroundThreads.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/FilenameCachePool.h"
#include "foundation/GlobalNotifications.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "net/CrashUploads.h"
#include "support/TestSupport.h"
#include "tests/content/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace Tarq;

namespace
{
// Points the settings of the content root at a fresh library folder.
juce::File useLibrary(const char* name)
{
    const auto library = test::scratchFolder(name);
    const auto root = Paths::contentRootFolder();
    root.createDirectory();
    root.getChildFile("settings.json")
        .replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
    return library;
}

void forgetLibrary()
{
    Paths::contentRootFolder().getChildFile("settings.json").deleteFile();
}

int listeners(const OS& engine)
{
    return engine.notifications->getNumListeners(GlobalNotifications::newContent)
           + engine.notifications->getNumListeners(GlobalNotifications::askIsRunning);
}

struct TwoStepTask : CoopTask
{
    std::uint32_t step(int c) override { return c == 0 ? kAudioThread : kFinished; }
};
} // namespace

TEST(EngineLifecycle, FirstEngineSetsUpSecondSharesLastTearsDown)
{
    ASSERT_EQ(engineInstanceCount, 0);
    const test::ScopedHome home("lifecycle");
    const auto library = useLibrary("lifecycle-library");

    auto first = std::make_unique<OrvelAudioProcessor>();
    OS& a = first->getEngine();
    EXPECT_EQ(engineInstanceCount, 1);
    EXPECT_EQ(a.samplesFolder, library.getChildFile("Samples"));
    EXPECT_EQ(a.impulsesFolder, library.getChildFile("Impulses"));
    EXPECT_EQ(a.presetsFolder, library.getChildFile("Presets"));
    for (const char* folder : {"Arp Presets", "TG Presets", "FX Presets", "MidiMap Presets", "OSC Presets"})
        EXPECT_TRUE(library.getChildFile(folder).isDirectory()) << folder;
    EXPECT_FALSE(library.getChildFile("Samples").exists()) << "content folders are only computed";
    EXPECT_EQ(a.cachePool->getNumCaches(), 10) << "all but the expansion cache are rescanned by the pool";
    EXPECT_EQ(a.fxNames->extension, "*.ovf;*.step;*.env;*.insert;*.tg;*.filter;*.eq;*.delay;*.reverb;*.impulse;"
                                    "*.glitch;*.otter;*.boost;*.follower;*.ducker;*.vinylizer;*.bucket_delay;"
                                    "*.vowel_filter;*.particle;*.hex_eq");
    EXPECT_EQ(listeners(a), 2);
    ASSERT_NE(PresetPreviews::getInstance(), nullptr);
    EXPECT_EQ(PresetPreviews::getInstance()->userCount, 1);
    // 551 of the engine's own: 32 per layer bundle, the two LFOs of each of the 17 chains and the five
    // preset-level sources. Registered as modules here as well: each layer's two step sources and each chain's
    // filter, which run at control rate like the others, and the default sound's virtual-analog oscillator
    // (main and octave instance), which the slot operations register.
    constexpr int engineOwn = 16 * 32 + 17 * 2 + 5;
    static_assert(engineOwn == 551);
    EXPECT_EQ(a.getNumModules(), engineOwn + 16 * 2 + 17 + 2);
    EXPECT_TRUE(a.watchdog.isThreadRunning());
    EXPECT_FALSE(a.undoManager.canUndo());
    EXPECT_FALSE(a.undoManager.canRedo());
    EXPECT_EQ(a.tickStamp, 255);
    EXPECT_EQ(a.currentPreset, &a.preset);

    forgetLibrary();
    auto second = std::make_unique<OrvelAudioProcessor>();
    OS& b = second->getEngine();
    EXPECT_EQ(engineInstanceCount, 2);
    EXPECT_EQ(b.samplesFolder, library.getChildFile("Samples")) << "the library of the process stays";
    EXPECT_EQ(b.cachePool->getNumCaches(), 10) << "caches are configured once";
    EXPECT_EQ(b.arpNames->getFolders().size(), 1);
    EXPECT_EQ(listeners(b), 2) << "handlers are registered once per process";
    EXPECT_EQ(PresetPreviews::getInstance()->userCount, 2);
    EXPECT_EQ(a.sampleNames, b.sampleNames);

    // The crash reporter is the process's: started from one instance, it ends only with the last.
    a.settings->userId = 42;
    a.settings->crashUploaderLastRun = 0;
    ASSERT_TRUE(CrashUploads::runDailyCheck({a.settings, "http://127.0.0.1:9/upload"}));
    ASSERT_NE(CrashUploads::getReporter(), nullptr);

    first.reset();
    EXPECT_NE(CrashUploads::getReporter(), nullptr) << "another instance still runs";
    EXPECT_EQ(listeners(b), 2) << "the second-last engine leaves the handlers";
    EXPECT_EQ(b.cachePool->getNumCaches(), 10);
    EXPECT_EQ(PresetPreviews::getInstance()->userCount, 1);

    const auto notifications = b.notifications;
    const auto pool = b.cachePool;
    second.reset();
    EXPECT_EQ(engineInstanceCount, 0);
    EXPECT_EQ(notifications->getNumListeners(GlobalNotifications::newContent), 0);
    EXPECT_EQ(notifications->getNumListeners(GlobalNotifications::askIsRunning), 0);
    EXPECT_EQ(pool->getNumCaches(), 0);
    EXPECT_EQ(PresetPreviews::getInstance(), nullptr);
    EXPECT_EQ(CrashUploads::getReporter(), nullptr);
}

TEST(EngineLifecycle, OfflineEngineSetsUpTheProcessButNotThePreviewManager)
{
    ASSERT_EQ(engineInstanceCount, 0);
    const test::ScopedHome home("lifecycle-offline");
    useLibrary("lifecycle-offline");
    {
        OrvelAudioProcessor offline(true);
        EXPECT_EQ(listeners(offline.getEngine()), 2);
        EXPECT_EQ(PresetPreviews::getInstance(), nullptr);
        OrvelAudioProcessor online;
        ASSERT_NE(PresetPreviews::getInstance(), nullptr);
        EXPECT_EQ(PresetPreviews::getInstance()->userCount, 1);
    }
    EXPECT_EQ(PresetPreviews::getInstance(), nullptr);
    forgetLibrary();
}

TEST(EngineLifecycle, WithoutLibraryFoldersStayEmpty)
{
    const test::ScopedHome home("lifecycle-no-library");
    OrvelAudioProcessor p;
    EXPECT_EQ(p.getEngine().samplesFolder, juce::File());
    EXPECT_EQ(p.getEngine().presetsFolder, juce::File());
    EXPECT_EQ(p.getEngine().cachePool->getNumCaches(), 10) << "the lists still know their kinds and are rescanned";
    EXPECT_EQ(p.getEngine().arpNames->extension, ".ova");
    EXPECT_TRUE(p.getEngine().arpNames->getFolders().isEmpty()) << "no factory folder";
}

TEST(EngineLifecycle, DestructionNeverWaitsOnAStalledTask)
{
    // A task whose next step is due on an audio thread that never comes: the engine still goes at once.
    auto p = std::make_unique<OrvelAudioProcessor>();
    std::unique_ptr<CoopTask> task = std::make_unique<TwoStepTask>();
    p->getEngine().coopQueue.addTask(task, false);
    p->getEngine().coopQueue.waitAndRunStep(CoopTask::kMessageThread);
    EXPECT_EQ(p->getEngine().coopQueue.getState(), CoopTask::kAudioThread);
    // A destruction that waited for the step would wait for ever: the bound only turns that into a failure.
    const auto start = std::chrono::steady_clock::now();
    p.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// The process's jobs (a renamed folder's preset rewrite, an expansion's import) build headless engines of their
// own: one may start building while the last instance goes, or keep its engine until after that.
TEST(EngineLifecycleThreaded, TheLastEngineWaitsForTheProcessJobsWithoutHoldingThemUp)
{
    const test::ScopedHome home("lifecycle-job-builds");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    const auto built = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(BackgroundThreads::forProcess().launch("Rewrite", [built](juce::Thread&) {
        juce::Thread::sleep(200); // the instance is going by then
        *built = PresetRewriter::make() != nullptr;
    }));
    // A job held up by the going engine would stall it for the whole stop bound, which then says so.
    const test::LogCapture log;
    processor.reset();
    EXPECT_EQ(log.count("did not stop in time"), 0) << "the job waited for the setup lock that the going engine held";
    EXPECT_TRUE(built->load()) << "the job ended before the process's services went";
    EXPECT_EQ(engineInstanceCount, 0);
}

TEST(EngineLifecycleThreaded, AJobWhoseEngineGoesLastDoesNotWaitForItself)
{
    const test::ScopedHome home("lifecycle-job-last");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    struct Steps
    {
        std::atomic<bool> made{false}, instanceGone{false}, released{false};
    };
    const auto steps = std::make_shared<Steps>();
    ASSERT_TRUE(BackgroundThreads::forProcess().launch("Rewrite", [steps](juce::Thread&) {
        auto rewriter = PresetRewriter::make();
        steps->made = true;
        while (!steps->instanceGone)
            juce::Thread::sleep(1);
        rewriter.reset();
        steps->released = true;
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return steps->made.load(); }, 30000));
    processor.reset();
    steps->instanceGone = true;
    // Its engine is the last: it stops the process's jobs, its own thread among them.
    EXPECT_TRUE(test::pumpUntil([&] { return steps->released.load(); }, BackgroundThreads::kShutdownWaitMs / 2))
        << "the job's engine waited for the job's own thread";
    EXPECT_EQ(engineInstanceCount, 0);
}

// Two instances destroyed at once on two threads: both are counted until they unregister, and still one of them
// waits for the process's jobs, before it takes the setup lock that a job's own engine needs. What every run holds:
// whichever order the two go in, the job ends before the process's services go and nothing waits for the setup
// lock. The two only read the count together when one engine's look at it falls in the few instructions between
// the other's look and its teardown, which the rounds meet about one run in 14: a count that takes the other
// going engine for one that stays (neither stopping the jobs, then a 20 s stall) is caught that rarely here.
TEST(EngineLifecycleThreaded, TwoEnginesGoingAtOnceStillLetTheProcessJobsEndFirst)
{
    const test::ScopedHome home("lifecycle-two-going");
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE("round " + juce::String(round));
        auto first = std::make_unique<OrvelAudioProcessor>(true);
        auto second = std::make_unique<OrvelAudioProcessor>(true);
        const auto built = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(BackgroundThreads::forProcess().launch("Rewrite", [built](juce::Thread&) {
            juce::Thread::sleep(200); // both instances are going by then
            *built = PresetRewriter::make() != nullptr;
        }));
        std::atomic<bool> go{false};
        const auto destroy = [&go](std::unique_ptr<OrvelAudioProcessor>& p)
        {
            while (!go.load())
                std::this_thread::yield();
            p.reset();
        };
        const test::LogCapture log;
        std::thread a(destroy, std::ref(first)), b(destroy, std::ref(second));
        go = true;
        a.join();
        b.join();
        EXPECT_EQ(log.count("did not stop in time"), 0) << "the job waited for the setup lock that a going engine held";
        EXPECT_TRUE(built->load()) << "the job ended before the process's services went";
        EXPECT_EQ(engineInstanceCount, 0);
    }
}

// A host's headless instance made while another has changed a preference it has not written yet must keep
// that change: the preferences are read from disk once and shared in memory.
TEST(EngineLifecycle, ALaterInstanceKeepsUnsavedPreferenceChanges)
{
    const test::ScopedHome home("shared-preferences");
    std::make_unique<OrvelAudioProcessor>(true).reset(); // finds the user folder
    const auto file = getUserFolder().getChildFile("preferences.json");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("{\"pdc\": {\"mode\": 0}}"));
    // On the heap, as a host makes them: four instances in one frame outgrow the stack of a sanitizer build.
    const auto first = std::make_unique<OrvelAudioProcessor>();
    auto& preferences = *first->getEngine().preferences;
    ASSERT_EQ(preferences.pdcMode, 0) << "the first instance reads the file";
    preferences.pdcMode = 2;
    preferences.author = "someone";
    {
        const auto later = std::make_unique<OrvelAudioProcessor>();
        EXPECT_EQ(later->getEngine().preferences.get(), &preferences);
        EXPECT_EQ(later->getEngine().preferences->pdcMode, 2);
        EXPECT_EQ(later->getEngine().preferences->author, "someone");
    }
    {
        // An engine for another thread reads a copy of its own, of the choices as they were last read or saved.
        const auto background = std::make_unique<OrvelAudioProcessor>(true);
        EXPECT_NE(background->getEngine().preferences.get(), &preferences);
        EXPECT_EQ(background->getEngine().preferences->pdcMode, 0);
    }
    EXPECT_EQ(preferences.pdcMode, 2);
    EXPECT_TRUE(preferences.save());
    EXPECT_TRUE(file.loadFileAsString().contains("someone"));
    const auto background = std::make_unique<OrvelAudioProcessor>(true);
    EXPECT_EQ(background->getEngine().preferences->pdcMode, 2);
    EXPECT_EQ(background->getEngine().preferences->author, "someone");
}

// A settings file that does not read: the instance starts with the defaults, the file is kept aside with its
// bytes as they were, the user is told once, and later saves write a new file beside the kept one.
TEST(EngineLifecycle, UnreadableSettingsFilesAreKeptAsideAndToldOnce)
{
    const std::string whole = R"({"midi": {"middleC": 3}, "pdc": {"mode": 0}, "user": {"author": "Ann"}})";
    struct Case
    {
        const char* what;
        bool settings; // settings.json in the content root, else preferences.json in the user folder
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", false, whole.substr(0, whole.size() / 2)},
        {"invalid UTF-8", false, R"({"user": {"author": "A)" + std::string("\xc3\x28\xff") + R"("}, "pdc": {"mode": 0}})"},
        {"an array", false, R"([{"pdc": {"mode": 0}}])"},
        {"a number", false, "0"},
        {"settings.json truncated", true, R"({"ui": {"default-font-size": 30}, "library_fo)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const test::ScopedHome home("unreadable-settings");
        Paths::sharedDocumentsFolder().getChildFile("Tarq").createDirectory(); // the folder check stays quiet
        std::make_unique<OrvelAudioProcessor>(true).reset();                  // finds the user folder
        const auto folder = c.settings ? Paths::contentRootFolder() : getUserFolder();
        const auto file = folder.getChildFile(c.settings ? "settings.json" : "preferences.json");
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size()));
        JsonFile::takeKeptFiles();

        auto processor = std::make_unique<OrvelAudioProcessor>();
        auto& engine = processor->getEngine();
        EXPECT_EQ(engine.preferences->midiMiddleC, 2);
        EXPECT_EQ(engine.preferences->pdcMode, 1);
        EXPECT_TRUE(engine.preferences->author.isEmpty());
        EXPECT_EQ(engine.settings->defaultFontSize, 20);

        const auto keptFiles =
            folder.findChildFiles(juce::File::findFiles, false, file.getFileNameWithoutExtension() + ".unreadable*");
        ASSERT_EQ(keptFiles.size(), 1);
        const auto kept = keptFiles[0];
        juce::MemoryBlock bytes;
        ASSERT_TRUE(kept.loadFileAsData(bytes));
        EXPECT_EQ(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()), c.bytes);

        const auto told = pollStatusNotification(*processor);
        EXPECT_EQ(told.key, "settings_unreadable");
        EXPECT_EQ(told.values.at("name"), file.getFileName());
        EXPECT_EQ(told.values.at("kept"), kept.getFullPathName());
        EXPECT_NE(pollStatusNotification(*processor).key, "settings_unreadable") << "told once";
        OrvelAudioProcessor another(true);
        EXPECT_NE(pollStatusNotification(another).key, "settings_unreadable") << "once per process";

        engine.preferences->author = "Bo";
        engine.settings->defaultFontSize = 24;
        ASSERT_TRUE(engine.preferences->save());
        ASSERT_TRUE(engine.settings->save());
        const auto written = nlohmann::json::parse(file.loadFileAsString().toStdString());
        EXPECT_TRUE(written.is_object());
        juce::MemoryBlock after;
        ASSERT_TRUE(kept.loadFileAsData(after));
        EXPECT_EQ(after, bytes) << "a save leaves the kept file alone";
        EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*.unreadable*").size(), 1);
    }
}
