// The command-line host and a running instance share one log folder: the host's runs must leave the instance's
// log alone.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarq;

// Ten child processes run between lines that this process logs, and one more line follows them. A
// host that replaced, cut or renamed the log would lose a line, change the order or change the
// current file.
TEST(LogFolder, TenRenderRunsBesideARunningInstanceLeaveItsLogWholeAndInPlace)
{
    // Declared before the instance, so it outlives it: locals are destroyed in reverse order.
    const test::ScopedHome home("log-folder");
    OrvelAudioProcessor instance;
    auto* logger = Logging::getInstance();
    const auto log = logger->getCurrentLogFile();
    ASSERT_TRUE(log.existsAsFile());
    ASSERT_EQ(log.getParentDirectory(), Paths::logFolder());

    juce::StringArray written;
    const auto out = Paths::cacheFolder().getChildFile("log-folder.wav");
    for (int run = 0; run < 10; ++run)
    {
        written.add("before render " + juce::String(run) + " " + juce::Uuid().toString());
        Logging::logMessage(written[run], LogLevel::info);
        juce::ChildProcess orvel;
        ASSERT_TRUE(orvel.start(juce::StringArray{ORVEL_CLI_BINARY, "render", "--seconds", "0.05", "--out",
                                                  out.getFullPathName()}));
        // Reading lasts until the child closes its output, so the runs follow one another and the
        // exit code is asked for after the run.
        const auto output = orvel.readAllProcessOutput();
        EXPECT_EQ(orvel.getExitCode(), 0u) << run << ": " << output;
    }
    written.add("after the renders " + juce::Uuid().toString());
    Logging::logMessage(written[written.size() - 1], LogLevel::info);

    ASSERT_TRUE(log.existsAsFile()) << "the instance's log is still there";
    EXPECT_EQ(logger->getCurrentLogFile(), log);
    const auto text = log.loadFileAsString();
    int at = 0;
    for (const auto& line : written)
    {
        // Each search starts at the last hit, which checks the order. A missing line gives -1, and
        // the maximum then keeps the last good position.
        const int found = text.indexOf(at, line);
        EXPECT_GE(found, 0) << line;
        at = std::max(at, found);
    }
    for (const auto& file : Paths::logFolder().findChildFiles(juce::File::findFiles, false, "*"))
        EXPECT_EQ(file, log) << "the muted host writes no log of its own: " << file.getFileName();
}
