// Engines built on worker threads (the content tools, previews) while the message thread changes the shared
// choices: each reads them whole, as they were at one moment, and never the fields being replaced.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Preferences.h"
#include "state/MidiLearnJson.h"
#include "support/TestSupport.h"
#include "tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using namespace Tarq;

namespace
{
// A learnt map that gives every parameter position the same controller.
MIDILEARN_PRESET mapOf(u8 controller)
{
    MIDILEARN_PRESET learned;
    std::memset(&learned, 0xFF, sizeof learned);
    for (int b = MIDILEARN_PRESET::kFirstParameter; b <= MIDILEARN_PRESET::kLastParameter; ++b)
        learned.controllers[b] = controller;
    return learned;
}

bool sameMap(const MIDILEARN_PRESET& a, const MIDILEARN_PRESET& b)
{
    return std::memcmp(a.controllers + MIDILEARN_PRESET::kFirstParameter, b.controllers + MIDILEARN_PRESET::kFirstParameter,
                       MIDILEARN_PRESET::kLastParameter - MIDILEARN_PRESET::kFirstParameter + 1) == 0;
}
} // namespace

TEST(ToolEngineThreaded, EnginesBuiltOnWorkersReadTheChoicesWholeWhileTheyChange)
{
    test::ScopedHome home("tool-engine-preferences");
    OrvelAudioProcessor instance;
    auto& engine = instance.getEngine();
    auto& prefs = *engine.preferences;
    const MIDILEARN_PRESET maps[2] = {mapOf(20), mapOf(21)};
    const juce::String authors[2] = {"First Author With A Long Name", "B"};
    const auto change = [&](int k)
    {
        // As the instance page and a learn on the message thread do: fields replaced, then saved.
        prefs.midiMap = writeMidiLearnJson(maps[k % 2]);
        prefs.author = authors[k % 2];
        ASSERT_TRUE(prefs.save());
    };
    change(0);

    // A worker builds offline engines one after another, as the preview renderer does.
    constexpr int kEngines = 6;
    std::vector<MIDILEARN_PRESET> seen;
    std::vector<juce::String> seenAuthors;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kEngines; ++i)
        {
            OrvelAudioProcessor offline(true);
            seen.push_back(offline.getEngine().instance.midiLearn);
            seenAuthors.push_back(offline.getEngine().preferences->author);
        }
        done = true;
    });
    // A content tool over the instance's engine: it builds its own on the tool's thread.
    Tools::ToolRunner runner(engine);
    Tools::ToolRunner::Request request;
    request.tool = Tools::ToolRunner::Tool::processExpansion;
    std::optional<bool> finished;
    ASSERT_TRUE(runner.start(request, {{}, {}, [&finished](bool completed) { finished = completed; }}));

    int k = 1;
    while (!done.load() || !finished.has_value())
    {
        change(k++);
        // The shared file changed on disk too: the instance page reads it again.
        prefs.read();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    worker.join();
    EXPECT_TRUE(*finished);
    EXPECT_GT(k, 2) << "the choices changed while the engines were built";

    ASSERT_EQ(seen.size(), size_t(kEngines));
    for (int i = 0; i < kEngines; ++i)
    {
        EXPECT_TRUE(sameMap(seen[size_t(i)], maps[0]) || sameMap(seen[size_t(i)], maps[1])) << "engine " << i;
        EXPECT_TRUE(seenAuthors[size_t(i)] == authors[0] || seenAuthors[size_t(i)] == authors[1]) << "engine " << i;
    }
    // The engines' copies are their own: the instance's choices are the last ones set.
    EXPECT_EQ(prefs.author, authors[(k - 1) % 2]);
}
