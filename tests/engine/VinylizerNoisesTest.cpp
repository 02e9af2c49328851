// The vinylizer's recorded surface noises reach it from the assets folder, or from our own loops where the
// installation has none, when a preset that uses it is applied.
#include "engine/OrvelAudioProcessor.h"
#include "dsp/effects/VinylNoises.h"
#include "dsp/effects/Vinylizer.h"
#include "dsp/effects/FXId.h"
#include "state/records/RecordTypes.h"
#include "foundation/Paths.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
// The spectrum of the left output while a high note plays through a main chain that holds only the
// vinylizer: fully wet, always on, hum at full level of the given type. The chain leaves silence alone, so
// the note keeps it running; its partials lie far above the hum.
std::vector<double> humSpectrum(bool sixty)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(44100.0, 512);
    processor->prepareToPlay(44100.0, 512);
    auto& e = processor->getEngine();
    auto& chain = e.preset.mainFxGroup().chain;
    chain.delay.enable = chain.reverb.enable = 0;
    for (auto& insert : chain.inserts)
        insert.prop.enable = 0;
    chain.prop.count = 1;
    setText(chain.prop.entries[0], "vinylizer");
    auto& v = chain.vinylizer;
    v = VINYLIZER_PRESET{};
    v.enable = 1;
    v.params[0] = 127;             // mix
    v.params[3] = 127;             // hum level
    v.params[4] = sixty ? 127 : 0; // hum type
    EXPECT_TRUE(e.reloadCurrentState());
    // The values as the chain's control-rate push hands them over.
    auto* vinylizer = dynamic_cast<fx::Vinylizer*>(e.fxChains[kMainFxGroup].effect(FXId::kVinylizer));
    EXPECT_TRUE(vinylizer != nullptr && vinylizer->isAllocated());
    if (vinylizer == nullptr)
        return {};
    for (const auto& [param, value] : {std::pair{0, 1.0f}, {1, 0.0f}, {3, 1.0f}, {4, sixty ? 1.0f : 0.0f}})
        vinylizer->setParameter(param, value);

    juce::AudioBuffer<float> block(2, 512);
    std::vector<float> left;
    for (int b = 0; b < 120; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 108, 0.8f), 0);
        block.clear();
        processor->processBlock(block, midi);
        if (b >= 40)
            left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + 512);
    }
    constexpr int n = 32768;
    EXPECT_GE(int(left.size()), n);
    return TestAudio::amplitudeSpectrum(left.data(), n, true);
}

double near(const std::vector<double>& spectrum, double hz)
{
    const double binHz = 44100.0 / 32768.0;
    double best = 0.0;
    for (int k = int((hz - 3.0) / binHz); k <= int((hz + 3.0) / binHz) + 1; ++k)
        best = std::max(best, spectrum[size_t(k)]);
    return best;
}
} // namespace

TEST(VinylizerNoises, HumComesFromTheAssetsFolderOrFromOurOwnLoop)
{
    test::ScopedHome home("vinylizer-noises");
    // Nothing installed: the loops made here, at the mains frequency the preset chose.
    const auto fifty = humSpectrum(false), sixty = humSpectrum(true);
    EXPECT_GT(near(fifty, 50.0), 0.01);
    EXPECT_GT(near(fifty, 50.0), 10.0 * near(fifty, 60.0));
    EXPECT_GT(near(sixty, 60.0), 0.01);
    EXPECT_GT(near(sixty, 60.0), 10.0 * near(sixty, 50.0));

    // An installed recording wins: here a 1 kHz tone in place of the 50 Hz hum.
    std::vector<std::int8_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int8_t(std::lround(120.0 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 44100.0)));
    const auto folder = Paths::assetsFolder().getChildFile("Vinylizer");
    folder.createDirectory();
    for (const char* side : {"L", "R"})
        ASSERT_TRUE(folder.getChildFile(juce::String("Hum50Hz") + side + ".s8x").replaceWithData(tone.data(), tone.size()));
    const auto installed = humSpectrum(false);
    EXPECT_GT(near(installed, 1000.0), 0.01);
    EXPECT_GT(near(installed, 1000.0), 10.0 * near(installed, 50.0));
}

// Starting an engine costs nothing for the vinylizer (hosts start many while scanning): the noises are made
// when a chain first applies a vinylizer, and from then on the lookup takes no lock and allocates nothing.
TEST(VinylizerNoises, MadeOnFirstNeedThenLookedUpWithoutAllocating)
{
    const auto first = fx::VinylNoises::assetName(0, false);
    const bool madeBefore = fx::VinylNoises::find(first) != nullptr; // by an earlier test in this process
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto second = std::make_unique<OrvelAudioProcessor>(true);
    if (!madeBefore)
    {
        EXPECT_EQ(fx::VinylNoises::find(first), nullptr) << "engines without a vinylizer make no noises";
    }
    auto& engine = processor->getEngine();
    auto& chain = engine.preset.mainFxGroup().chain;
    chain.prop.count = 1;
    setText(chain.prop.entries[0], "vinylizer");
    chain.vinylizer.enable = 1;
    ASSERT_TRUE(engine.reloadCurrentState());
    EXPECT_NE(fx::VinylNoises::find(first), nullptr);

    const auto lookup = engine.fxChains[kMainFxGroup].getSetup().assets;
    ASSERT_NE(lookup, nullptr);
    std::vector<juce::String> names;
    for (const char* noise : {"Hum50Hz", "Hum60Hz", "LowRumble1", "LowRumble2", "CracklesNoise1", "CracklesNoise2",
                              "CracklesNoise3", "CracklesNoise4", "ScratchesNoise1", "ScratchesNoise2", "ScratchesNoise3",
                              "ScratchesNoise4"})
        for (const char* side : {"L", "R"})
            names.push_back(juce::String("Vinylizer/") + noise + side + ".s8x");
    std::vector<AssetBytes> found;
    found.reserve(names.size());
    long allocations = 0;
    {
        AllocationCounter counter;
        for (const auto& name : names)
            found.push_back(lookup(name));
        allocations = counter.count;
    }
    EXPECT_EQ(allocations, 0);
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_NE(found[i].data, nullptr) << names[i];
        EXPECT_GE(found[i].size, 44100u) << names[i] << ": a loop of a second or more";
    }
}
