/*
 * Checks the process-wide state that engine instances share: the instance count, logger, log file,
 * settings, watched folders, and library and user folders. The first instance sets this state up
 * from the settings file, later ones join it, and the last one to go tears it down. The second
 * part asks one engine about version files, update checks and installed versions, by rewriting
 * small JSON files and moving the stored check time. Both parts run in a fixed order inside a
 * single test, and the first must leave a count of zero behind.
 */
#include "engine/EngineParameters.h"
#include "engine/OSBase.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/platform/FileSystemWatcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// Registers itself in its constructor, so creating one is enough to raise engineInstanceCount.
struct Engine : OSBase
{
    Engine() : OSBase(&engineDescription()) { registerInstance(); }
};

void writeVersionFile(const char* text)
{
    Paths::contentRootFolder().getChildFile("version_o5.json").replaceWithText(text);
}
// One test: both parts use the content root's settings file, which other test processes also read.
void firstInstanceSetsUpLastTearsDown()
{
    const auto root = Paths::contentRootFolder();
    const auto library = test::scratchFolder("engine-library");
    root.createDirectory();
    root.getChildFile("settings.json").replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
    // Set-up is tied to the first instance, so an engine still alive here would make the checks
    // below meaningless.
    ASSERT_EQ(engineInstanceCount, 0);

    auto first = std::make_unique<Engine>();
    EXPECT_EQ(engineInstanceCount, 1);
    const auto logFile = Logging::getInstance()->getCurrentLogFile();
    EXPECT_TRUE(logFile.isAChildOf(Paths::logFolder()));
    EXPECT_EQ(juce::Logger::getCurrentLogger(), Logging::getInstance());
    EXPECT_EQ(getLibraryFolder(), library);
    EXPECT_EQ(getUserFolder(), root) << "no user folder stored: the content root";
    EXPECT_EQ(first->watcher->getWatchedFolders().size(), 2) << "content root (also the user folder) and library";

    // The stored library folder is taken away before the second instance exists. Had that instance
    // read the file again, getLibraryFolder() would no longer return the folder loaded by the
    // first.
    root.getChildFile("settings.json").replaceWithText("{}");
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(engineInstanceCount, 2);
    EXPECT_EQ(Logging::getInstance()->getCurrentLogFile(), logFile) << "only the first starts a log file";
    EXPECT_EQ(getLibraryFolder(), library) << "only the first loads the settings";
    EXPECT_EQ(first->settings, second->settings);

    first.reset();
    EXPECT_EQ(getLibraryFolder(), library) << "destroying the first keeps everything set up";
    EXPECT_EQ(second->watcher->getWatchedFolders().size(), 2);
    EXPECT_EQ(juce::Logger::getCurrentLogger(), Logging::getInstance());

    // Taken before the reset, so that the watcher can still be asked for its folders once the last
    // instance is gone.
    const auto watcher = second->watcher;
    second.reset();
    EXPECT_EQ(engineInstanceCount, 0);
    EXPECT_EQ(getLibraryFolder(), juce::File());
    EXPECT_TRUE(watcher->getWatchedFolders().isEmpty());
    EXPECT_EQ(juce::Logger::getCurrentLogger(), nullptr);
    // The user folder is shared by the whole process, so it is cleared before versionQuestions()
    // runs.
    setUserFolder({});
}

void versionQuestions()
{
    Paths::contentRootFolder().createDirectory();
    Paths::contentRootFolder().getChildFile("settings.json").deleteFile();
    Engine engine;
    struct Case
    {
        const char* file;
        bool valid;
    };
    // 5.2.18 is just too old and 5.2.19 is accepted. The others show that trailing comments, a
    // top-level array and a missing version make the file invalid.
    for (const auto& c : {Case {R"({"version": "5.2.18"})", false}, Case {R"({"version": "5.2.19"})", true},
                          Case {R"({"version": "5.2.19"} // no comments)", false}, Case {"[1]", false},
                          Case {R"({"severity": "high"})", false}})
    {
        writeVersionFile(c.file);
        EXPECT_EQ(engine.readVersionInfo().valid, c.valid) << c.file;
    }
    writeVersionFile(R"({"version": "5.3", "severity": "high"})");
    const auto now = juce::Time::getCurrentTime();
    // With severity "high" the wait lies between 23 and 25 hours: the first stored time is not yet
    // due, the second is.
    engine.settings->lastUpdateCheck = (now - juce::RelativeTime::hours(23)).toISO8601(true).toStdString();
    EXPECT_FALSE(engine.isUpdateCheckDue(now));
    engine.settings->lastUpdateCheck = (now - juce::RelativeTime::hours(25)).toISO8601(true).toStdString();
    EXPECT_TRUE(engine.isUpdateCheckDue(now));
    // The same moment is asked about twice. The call that answered true also stored the check
    // time, so no time has passed for this one.
    EXPECT_FALSE(engine.isUpdateCheckDue(now)) << "the check time was stored";
    // Severities compare with letter case: "High" does not count as "high", so even 29 days are
    // too few.
    writeVersionFile(R"({"version": "5.3", "severity": "High"})");
    engine.settings->lastUpdateCheck = (now - juce::RelativeTime::days(29)).toISO8601(true).toStdString();
    EXPECT_FALSE(engine.isUpdateCheckDue(now)) << "an unknown severity waits 30 days";

    EXPECT_FALSE(engine.isNewerVersionInstalled());
    // The comparison uses the version in the settings: 5.3 counts as newer than the running
    // engine, 5.2.18 does not, and without an entry the answer is false.
    engine.settings->setString("/version", "5.3");
    EXPECT_TRUE(engine.isNewerVersionInstalled());
    engine.settings->setString("/version", "5.2.18");
    EXPECT_FALSE(engine.isNewerVersionInstalled());
    Paths::contentRootFolder().getChildFile("version_o5.json").deleteFile();
    Paths::contentRootFolder().getChildFile("settings.json").deleteFile();
}
} // namespace

TEST(OSBase, InstanceLifecycleAndVersionQuestions)
{
    firstInstanceSetsUpLastTearsDown();
    versionQuestions();
}
