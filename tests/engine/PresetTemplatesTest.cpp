// The preset templates the program carries load through the program-file path and play as they say.
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/OscillatorSlotQueries.h"
#include "foundation/EmbeddedResources.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tarq;

// Takes preset templates from the embedded resources, loads each into a fresh processor and
// compares what the engine then holds and plays with a table of expectations. Loading moves on
// while audio blocks run, so a case first pumps blocks until the engine is ready or reports a
// missing table, then reads slots, layers and name, and last plays one held note and measures its
// level. A separate pass at the end looks at one template's effect routing.
TEST(PresetTemplates, EveryTemplateLoadsWithItsOscillatorsAndLayersAndPlays)
{
    struct Case
    {
        const char* file;
        std::vector<u8> kinds; // of the used slots, in slot order
        int layers;
        // Picks the level bound that applies: above 0.01 when true, below 0.0001 when false.
        bool sounds;
    };
    const u8 va = kOscVirtualAnalog, wt = kOscWavetable;
    const Case cases[] = {
        {"LD 1OSC.fxp", {va}, 1, true},
        {"LD 2OSC.fxp", {va, va}, 1, true},
        {"LD 2OSC X.fxp", {va, va}, 1, true},
        {"LD 3OSC.fxp", {va, va, va}, 1, true},
        {"LD 3OSC Layers.fxp", {va, va, va}, 3, true},
        // The factory library's wavetable is not installed here.
        {"LD 1WT.fxp", {wt}, 1, false},
        {"LD 2WT.fxp", {wt, wt}, 1, false},
        {"LD 2OSC + 2WT.fxp", {va, va, wt, wt}, 1, false},
        {"LD 3WT + OSC.fxp", {va, wt, wt, wt}, 1, false},
        {"FX Layer BandBoost.fxp", {va}, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const auto data = getEmbeddedBlock(c.file);
        // An empty or very short block stops here, before the loader sees it. A failed ASSERT ends
        // the whole test, so later templates are not tried; the trace names the one that failed.
        ASSERT_GT(data.getSize(), 1000u);
        auto p = std::make_unique<OrvelAudioProcessor>();
        p->prepareToPlay(44100.0, 512);
        OS& engine = p->getEngine();
        ASSERT_TRUE(engine.loadFXPData(data));
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        // Sample loading finishes through the audio callback's task steps; a table the machine lacks is reported
        // missing (and the engine stays silent, as for any preset whose content is not installed).
        const auto settled = [&] {
            for (const auto& slot : engine.oscillators)
                if (slot.loadStatus.load() == OS::kLoadMissing) return true;
            return !engine.isBusyLoading();
        };
        // The blocks run inside the condition, because waiting alone would not advance the
        // loading.
        ASSERT_TRUE(test::pumpUntil([&] {
            p->processBlock(buffer, midi);
            return settled();
        }));
        const auto used = getUsedOscillators(engine.preset);
        std::vector<u8> kinds;
        // The list holds slot numbers, so a type has to be looked up through used[i] and not
        // through i.
        for (int i = 0; i < used.size(); ++i) kinds.push_back(engine.preset.osc[used[i]].type);
        EXPECT_EQ(kinds, c.kinds);
        int layers = 0;
        for (const auto& l : engine.preset.layers) layers += l.properties.enable != 0;
        EXPECT_EQ(layers, c.layers);
        EXPECT_STREQ(engine.preset.properties.name, juce::String(c.file).upToLastOccurrenceOf(".", false, false).toRawUTF8());

        midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        std::vector<float> left;
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            p->processBlock(buffer, midi);
            midi.clear();
            // The first 10 blocks (5120 samples, about 0.12 s) are left out so the note's onset
            // does not weigh on the level; the other 30 give 15360 samples.
            if (block >= 10) left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
        }
        const double level = TestAudio::rms(left.data(), int(left.size()));
        if (c.sounds) EXPECT_GT(level, 0.01) << "plays";
        else EXPECT_LT(level, 1e-4) << "silent without the factory tables";
        for (int i = 0; i < used.size(); ++i)
            if (engine.preset.osc[used[i]].type == wt)
            {
                EXPECT_EQ(engine.oscillators[used[i]].loadStatus.load(), OS::kLoadMissing);
            }
        EXPECT_TRUE(TestAudio::allFinite(left.data(), int(left.size())));
    }
    auto p = std::make_unique<OrvelAudioProcessor>();
    ASSERT_TRUE(p->getEngine().loadFXPData(getEmbeddedBlock("FX Layer BandBoost.fxp")));
    test::pumpUntil([&] { return !p->getEngine().isBusyLoading(); });
    const auto& preset = p->getEngine().preset;
    // These two checks belong together: layer 0 points at effect group 0, so the band boost has to
    // be on in that group's chain.
    EXPECT_EQ(preset.layers[0].properties.fxGroup, 0);
    EXPECT_EQ(preset.fxGroups[0].chain.bandBoost.enable, 1);
}
