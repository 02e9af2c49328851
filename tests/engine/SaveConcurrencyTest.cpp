// Saves on the preset thread while another thread asks for the state: each side has a blob of its own.
#include "engine/OrvelAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tarq;

namespace
{
// The chunk of a program file (from offset 60), as the file holds it.
juce::MemoryBlock programChunk(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data) || data.getSize() < 60)
        return {};
    return {static_cast<const char*>(data.getData()) + 60, data.getSize() - 60};
}

juce::MemoryBlock presetBlob(OS& engine)
{
    juce::MemoryBlock blob;
    engine.copyState(blob, true);
    return blob;
}
} // namespace

TEST(SaveConcurrencyThreaded, PresetSavesWhileTheHostAsksForTheStateKeepEveryFileWhole)
{
    test::ScopedHome home("save-concurrency");
    // Offline: the saves render no previews, so the 200 of them are quick.
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    auto& io = processor->getPresetIO();
    test::ActionMessages messages;
    io.addActionListener(&messages);
    const auto folder = test::scratchFolder("save-concurrency-out");
    const auto expected = presetBlob(processor->getEngine());
    ASSERT_GT(expected.getSize(), 48u);

    std::atomic<bool> done{false};
    std::atomic<int> hostCalls{0};
    std::thread host(
        [&]
        {
            while (!done.load())
            {
                juce::MemoryBlock state;
                processor->getStateInformation(state);
                if (state.getSize() > 0)
                    hostCalls.fetch_add(1);
            }
        });

    constexpr int kSaves = 200;
    int saved = 0;
    for (; saved < kSaves; ++saved)
    {
        const auto file = folder.getChildFile("SC " + juce::String(saved) + ".fxp");
        if (!io.savePresetAsync(file.getFullPathName()))
            break;
        if (!test::pumpUntil([&] { return messages.count("hideProgress") == saved + 1; }, 60000))
            break;
    }
    done = true;
    host.join();
    io.removeActionListener(&messages);
    ASSERT_EQ(saved, kSaves);
    EXPECT_GT(hostCalls.load(), 0);

    for (int i = 0; i < kSaves; ++i)
    {
        const auto file = folder.getChildFile("SC " + juce::String(i) + ".fxp");
        EXPECT_TRUE(messages.list.contains("exp_preset_save_success:SC " + juce::String(i)));
        EXPECT_EQ(programChunk(file), expected) << file.getFileName();
    }

    // The bytes are those of the sound, and they load back as it.
    auto other = std::make_unique<OrvelAudioProcessor>(true);
    ASSERT_TRUE(other->getEngine().loadFXP(folder.getChildFile("SC " + juce::String(kSaves - 1) + ".fxp")));
    EXPECT_EQ(presetBlob(other->getEngine()), expected);
}
