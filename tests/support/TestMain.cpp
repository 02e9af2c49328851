// Test runner: JUCE's message manager for the whole run, and ORVEL_HOME always under a scratch folder.
#include "support/ThreadStarts.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    // GoogleTest calls this inside RUN_ALL_TESTS, ahead of the first test, and TearDown after the
    // last, so JUCE is not yet initialised while main prepares the environment.
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("ORVEL_HOME") == nullptr)
    {
        const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("orvel-tests-" + juce::String(juce::Time::currentTimeMillis()));
        home.createDirectory();
        ::setenv("ORVEL_HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    // Must come before RUN_ALL_TESTS: a listener appended later would miss the tests that had
    // already run.
    orvel::test::recordThreadStarts();
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment());
    return RUN_ALL_TESTS();
}
