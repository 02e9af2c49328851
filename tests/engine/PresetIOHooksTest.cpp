// The processor's side of the background preset thread: what a save and a load do beyond the file itself.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/ProcessValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
juce::AudioBuffer<float> decode(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

// A user preset saved through the engine's own save path gets its ".ogg" preview beside it, rendered through
// the simplified offline processor: saving the same sound twice gives the same preview.
TEST(PresetIOHooks, SavingAUserPresetRendersTheSamePreviewEveryTime)
{
    test::ScopedHome home("preset-io-hooks");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& io = processor->getPresetIO();
    test::ActionMessages messages;
    io.addActionListener(&messages);
    const auto folder = AsyncPresetIO::userPresetFolder();
    folder.createDirectory();

    const auto first = folder.getChildFile("LD First.fxp"), second = folder.getChildFile("LD Second.fxp");
    ASSERT_TRUE(io.savePresetAsync(first.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.list.contains("hideProgress"); }, 60000));
    EXPECT_TRUE(messages.list.contains("preset_save_success:LD First"));
    ASSERT_TRUE(io.savePresetAsync(second.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == 2; }, 60000));

    const auto a = decode(first.withFileExtension(".ogg")), b = decode(second.withFileExtension(".ogg"));
    ASSERT_EQ(a.getNumChannels(), 2);
    ASSERT_GT(a.getNumSamples(), 44100);
    EXPECT_GT(a.getRMSLevel(0, 0, a.getNumSamples()), 0.01f) << "the preview plays the preset";
    ASSERT_EQ(b.getNumSamples(), a.getNumSamples());
    float difference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            difference = std::max(difference, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    EXPECT_EQ(difference, 0.0f);

    // A preset saved elsewhere than the user presets gets none beside it.
    const auto outside = test::scratchFolder("preset-io-hooks-outside").getChildFile("LD Outside.fxp");
    messages.list.clear();
    ASSERT_TRUE(io.savePresetAsync(outside.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.list.contains("hideProgress"); }, 60000));
    EXPECT_FALSE(outside.withFileExtension(".ogg").exists());
    io.removeActionListener(&messages);
}

// Every load that gives the engine a new preset raises the processor's preset-changed flag once.
TEST(PresetIOHooks, LoadsRaiseThePresetChangedFlag)
{
    test::ScopedHome home("preset-io-changed");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& io = processor->getPresetIO();
    const auto file = test::scratchFolder("preset-io-changed").getChildFile("PD Pad.fxp");
    ASSERT_TRUE(processor->getEngine().saveFXP(file));
    EXPECT_FALSE(processor->consumePresetChanged());

    test::ActionMessages messages;
    io.addActionListener(&messages);
    ASSERT_TRUE(io.loadPresetAsync(file.getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.list.contains("hideProgress"); }));
    EXPECT_TRUE(messages.list.contains("presetLoaded"));
    EXPECT_TRUE(processor->consumePresetChanged());
    EXPECT_FALSE(processor->consumePresetChanged()) << "taken once";

    messages.list.clear();
    ASSERT_TRUE(io.loadPresetAsync(file.getSiblingFile("Missing.fxp").getFullPathName()));
    ASSERT_TRUE(test::pumpUntil([&] { return messages.list.contains("hideProgress"); }));
    EXPECT_FALSE(processor->consumePresetChanged()) << "a refused load changes nothing";
    io.removeActionListener(&messages);
}
