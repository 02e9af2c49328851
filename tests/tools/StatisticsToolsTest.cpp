/*
 * Tests the figures gathered about expansions and the placement of generated previews. The first
 * test feeds numbers straight into the estimators. The others build an offline engine on a library
 * fixture, then either analyse a preset held in memory or let the preview tool walk the preset
 * folders. XpStats adds up over calls, so later expectations include what earlier calls counted.
 */
#include "content/library/PresetPreviews.h"
#include "tests/content/library/LibraryFixture.h"
#include "tools/PreviewGeneration.h"
#include "tools/XpStats.h"

#include <gtest/gtest.h>

using namespace Tarq;

TEST(XpStatsFigures, MedianEstimatesAndTheirTexts)
{
    // The result is an estimate and not the exact median for few values: 1, 2, 3 gives 3 and not
    // 2, and four values give the upper of the middle two.
    const std::vector<std::pair<std::vector<double>, double>> cases{
        {{1, 5}, 5}, {{1, 2, 3}, 3}, {{4, 1, 3, 2}, 3}, {{1, 2, 3, 4, 5}, 3}, {{1, 1, 1, 1, 1, 9, 9}, 1}};
    for (const auto& [values, median] : cases)
    {
        QuantileEstimator q(0.5);
        for (const double v : values)
            q.add(v);
        EXPECT_DOUBLE_EQ(q.result(), median) << values.size();
    }
    MinMedMax none;
    EXPECT_EQ(formatMinMedMax(none), "0, 0, 0");
    MinMedMax one;
    one.add(2.5);
    // Texts show whole numbers, with 2.5 rounded up to 3; a single value is minimum, median and
    // maximum at once.
    EXPECT_EQ(formatMinMedMax(one), "3, 3, 3");
}

class XpAnalyser : public test::LibraryFixture
{
};

TEST_F(XpAnalyser, BipolarEnvelopeWithReducedDepthIsCountedOncePerPreset)
{
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    OS& engine = processor->getEngine();
    auto& p = engine.preset;
    int layer = -1;
    // Counting down leaves the lowest enabled layer in the variable, or -1 if none is enabled.
    for (int n = kNumLayers - 1; n >= 0; --n)
        if (p.layers[n].properties.enable != 0)
            layer = n;
    ASSERT_GE(layer, 0);
    copyStringZeroed(p.properties.name, "Lead", 64);
    auto& slots = p.layers[layer].modMatrix;
    // Two slots use the same bipolar envelope. Each counts as a use of the source, giving 2, yet
    // the preset is flagged once for its depth of 126.
    for (int s = 0; s < 2; ++s)
    {
        copyStringZeroed(slots[s].source, "env1", 16);
        copyStringZeroed(slots[s].destination, s == 0 ? "cutoff" : "env1d", 16);
        slots[s].bipolar = 1;
    }
    p.layers[layer].envelopes[0].depth = 126;
    XpStats stats;
    Tools::analyzeXpPreset(engine, "Exp", stats, juce::File("/x/Lead.fxp"), p);
    EXPECT_EQ(stats.numPresets, 1u);
    EXPECT_EQ(stats.numNameMismatches, 0u);
    EXPECT_EQ(stats.numBiEnvWithNon127Depth, 1u);
    EXPECT_EQ(stats.usedModSources["layer, env1<bi>"], 2);
    EXPECT_EQ(stats.usedModDests["layer, env1d"], 1);
    EXPECT_TRUE(juce::String(stats.rawInfo).startsWith("Exp.Lead; "));

    // A unipolar source with full depth is not flagged; the name check sees letter case.
    for (auto& slot : slots)
        slot.bipolar = 0;
    p.layers[layer].envelopes[0].depth = 127;
    // The same stats object is passed again: the depth count staying at 1 means that this call
    // added nothing. The file need not exist, as the check compares the name in its path with the
    // preset's.
    Tools::analyzeXpPreset(engine, "Exp", stats, juce::File("/x/lead.fxp"), p);
    EXPECT_EQ(stats.numBiEnvWithNon127Depth, 1u);
    EXPECT_EQ(stats.numNameMismatches, 1u);
}

TEST_F(XpAnalyser, PreviewsGoBesideUserPresetsAndUnderTheExpansionsNksFolder)
{
    writePreset(userPresets().getChildFile("Lead.fxp"));
    writePreset(userPresets().getChildFile("Pad.fxp"));
    userPresets().getChildFile("Pad.ogg").replaceWithText("kept");
    writePreset(presets().getChildFile("Exp/Bass.fxp"));
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    processor->getEngine().presetsFolder = presets();
    auto* previous = PresetPreviews::getInstance();
    PresetPreviews previews; // renders nothing: each preview stays a placeholder file
    PresetPreviews::setInstance(&previews);
    std::vector<float> expansion;
    Tools::runGeneratePreviews(processor->getEngine(), {"User presets", "Exp", "../Exp"}, {},
                               [&expansion](float v) { expansion.push_back(v); });
    // The previous instance must be back before the local one goes out of scope, or the shared
    // pointer would refer to a destroyed object.
    PresetPreviews::setInstance(previous);
    EXPECT_TRUE(userPresets().getChildFile("Lead.ogg").existsAsFile());
    EXPECT_EQ(userPresets().getChildFile("Pad.ogg").loadFileAsString(), "kept");
    EXPECT_TRUE(library.getChildFile("NKS/Exp/.previews/Bass.nksf.ogg").existsAsFile());
    // Two user presets give 0.5 and 1, the one in Exp gives 1, and the refused name gives nothing.
    // Pad counts as a step although its existing preview is kept.
    EXPECT_EQ(expansion, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}
