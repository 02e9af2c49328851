// Processors for offline preview renders: a missing file gives none; the preview form turns random parts off.
#include "engine/OS.h"
#include "engine/OfflineProcessor.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Lets the caller edit a fresh engine's preset, then saves it. The path is fixed, so each call
// overwrites the file of the one before.
juce::File writePreset(const std::function<void(OS&)>& edit)
{
    auto source = std::make_unique<OrvelAudioProcessor>(true);
    OS& os = source->getEngine();
    edit(os);
    const auto file = Tarq::Paths::cacheFolder().getChildFile("offline/preview-source.fxp");
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE(os.saveFXP(file));
    return file;
}
} // namespace

TEST(OfflineProcessor, MissingFileGivesNone)
{
    const auto missing = Tarq::Paths::cacheFolder().getChildFile("offline/none.fxp");
    EXPECT_EQ(createOfflineProcessor(missing), nullptr);
    EXPECT_EQ(createPreviewProcessor(missing), nullptr);
}

TEST(OfflineProcessor, PreviewTurnsRandomPartsOff)
{
    const auto file = writePreset(
        [](OS& os)
        {
            auto& p = os.preset;
            // Every value set here differs from what the preview is expected to hold, except
            // "nuclear" and phaseMin, which show what is left alone.
            p.layers[0].lfos[0].shape = 6;      // chaos, enabled layer
            p.layers[0].properties.oscMode = 1; // random oscillator
            p.layers[0].properties.probability = 40;
            p.fxGroups[2].properties.active = p.fxGroups[3].properties.active = 1; // stored only when on
            std::strcpy(p.fxGroups[2].chain.reverb.type, "hall");
            std::strcpy(p.fxGroups[3].chain.reverb.type, "nuclear");
            p.osc[0].randomDetune = 30;
            p.osc[0].phaseMin = 10;
            p.osc[0].phaseMax = 90;
            std::strcpy(p.oscNames[0].name, "OSC/NOISE_WHITE");
        });
    std::unique_ptr<juce::AudioProcessor> offline(createOfflineProcessor(file));
    ASSERT_NE(offline, nullptr);
    // Checked first to prove that the file really holds the random settings. Otherwise the preview
    // checks could pass on a preset that never had them.
    EXPECT_EQ(static_cast<OrvelAudioProcessor&>(*offline).getEngine().preset.layers[0].lfos[0].shape, 6)
        << "the plain offline processor keeps the sound";

    // Loads the same file again, so any difference from the plain processor comes from
    // createPreviewProcessor().
    std::unique_ptr<juce::AudioProcessor> preview(createPreviewProcessor(file));
    ASSERT_NE(preview, nullptr);
    OS& os = static_cast<OrvelAudioProcessor&>(*preview).getEngine();
    const auto& p = os.preset;
    EXPECT_EQ(p.layers[0].lfos[0].shape, 0);
    EXPECT_EQ(p.layers[0].properties.oscMode, 2);
    EXPECT_EQ(p.layers[0].properties.probability, 100);
    // Only some reverb types are replaced: "hall" turns into "solar", while "nuclear" stays.
    EXPECT_STREQ(p.fxGroups[2].chain.reverb.type, "solar");
    EXPECT_STREQ(p.fxGroups[3].chain.reverb.type, "nuclear");
    EXPECT_EQ(p.osc[0].randomDetune, 0);
    // The phase range 10 to 90 shrinks to its lower end, 10 to 10, so every note starts at the
    // same phase.
    EXPECT_EQ(p.osc[0].phaseMax, 10);
    EXPECT_EQ(os.instance.sound.arpMode, 0);
    // The noise oscillator has become a sine. The generator itself is asked, not just the preset
    // name, so the change must have reached the built oscillator.
    ASSERT_NE(os.oscillators[0].vaMain, nullptr);
    EXPECT_STREQ(os.oscillators[0].vaMain->getShapeName(), "BASIC_SINE");
}
