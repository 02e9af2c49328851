// The processor's side of the background preset thread: what a save and a load do beyond the file itself.
#include "dsp/primitives/AudioFormatRegistration.h"
#include "content/library/PresetPreviews.h"
#include "engine/OfflineProcessor.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/ProcessValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

namespace
{
juce::AudioBuffer<float> decode(const juce::File& file)
{
    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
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
TEST(PresetIOHooksThreaded, LoadsRaiseThePresetChangedFlag)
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

namespace
{
// A content database that knows one library, by its folder or by the name of its one preset.
struct StringsLibrary : PresetLibrary, juce::ActionBroadcaster
{
    juce::String findContentLibraryName(const juce::String&, const juce::String& preset, const juce::String& folder) override
    {
        return folder == "XP Strings" || preset == "-- Saw" ? juce::String("Strings Pack") : juce::String();
    }
};
} // namespace

// A file load names the sound from the file and its library from the folder, and a host restore without a
// library name gets it from the database: both are in place when the call returns, before any editor asks,
// and the database tells its listeners that the properties are ready.
TEST(PresetIOHooks, LoadsAndHostRestoresNameTheSoundBeforeTheyReturn)
{
    test::ScopedHome home("preset-io-naming");
    const auto library = std::make_shared<StringsLibrary>();
    const test::ScopedPresetLibrary scoped(library);
    test::ActionMessages ready;
    library->addActionListener(&ready);
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& properties = processor->getEngine().preset.properties;
    std::memset(properties.collection, 0, sizeof(properties.collection));
    std::strcpy(properties.name, "Something Else");
    const auto folder = test::scratchFolder("preset-io-naming").getChildFile("XP Strings");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("Saw.fxp");
    ASSERT_TRUE(processor->getEngine().saveFXP(file));

    processor->getPresetIO().loadPresetNow(file.getFullPathName());
    EXPECT_STREQ(properties.name, "-- Saw");
    EXPECT_STREQ(properties.collection, "Strings Pack");
    ASSERT_TRUE(test::pumpUntil([&] { return ready.count("propertiesReady") == 1; }));

    std::memset(properties.collection, 0, sizeof(properties.collection));
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    auto restored = std::make_unique<OrvelAudioProcessor>();
    restored->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_STREQ(restored->getEngine().preset.properties.name, "-- Saw");
    EXPECT_STREQ(restored->getEngine().preset.properties.collection, "Strings Pack");
    EXPECT_TRUE(test::pumpUntil([&] { return ready.count("propertiesReady") == 2; }));
    library->removeActionListener(&ready);
}

// The editor's WAV export renders through a renderer of its own while saves on the preset thread render their
// previews through the shared one: neither sees the other's settings, and every file decodes.
TEST(PreviewConcurrencyThreaded, WavExportsWhileSavesRenderPreviewsAllDecode)
{
    test::ScopedHome home("preview-concurrency");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& io = processor->getPresetIO();
    test::ActionMessages messages;
    io.addActionListener(&messages);
    auto* previews = PresetPreviews::getInstance();
    ASSERT_NE(previews, nullptr);
    const auto folder = AsyncPresetIO::userPresetFolder();
    folder.createDirectory();
    const auto out = test::scratchFolder("preview-concurrency-out");
    const auto source = out.getChildFile("PX Source.fxp");
    ASSERT_TRUE(processor->getEngine().saveFXP(source));

    constexpr int kRounds = 50;
    for (int i = 0; i < kRounds; ++i)
    {
        ASSERT_TRUE(io.savePresetAsync(folder.getChildFile("PX " + juce::String(i) + ".fxp").getFullPathName()));
        EXPECT_TRUE(previews->renderPresetPreview(source, out.getChildFile("PX " + juce::String(i) + ".wav"), {},
                                                  [](const juce::File& f) { return createOfflineProcessor(f); }, "wav"));
        ASSERT_TRUE(test::pumpUntil([&] { return messages.count("hideProgress") == i + 1; }, 120000));
    }
    io.removeActionListener(&messages);
    EXPECT_EQ(previews->outputFormat, "ogg");
    for (int i = 0; i < kRounds; ++i)
    {
        const auto ogg = decode(folder.getChildFile("PX " + juce::String(i) + ".ogg"));
        const auto wav = decode(out.getChildFile("PX " + juce::String(i) + ".wav"));
        EXPECT_EQ(ogg.getNumChannels(), 2) << i;
        EXPECT_GT(ogg.getNumSamples(), 44100) << i;
        EXPECT_EQ(wav.getNumChannels(), 2) << i;
        EXPECT_GT(wav.getNumSamples(), 44100) << i;
    }
}
