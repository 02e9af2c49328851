// What a main matrix slot does to the sound: a macro on a layer's cutoff, measured by the rendered spectrum.
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512, kFrames = 16384;

struct Setting
{
    int cutoff;        // the layer's stored cutoff
    float macro;       // macro 1's value
    int depth;         // slot 0's depth, macro 1 onto the layer's cutoff (0: no slot)
    int curve = 0;
    int bipolar = 0;
    const char* destination = "l1Cut";
};

// Spectral centroid (Hz) of a held saw note through the first layer's low-pass, past its onset. An offline
// processor, so that every random part starts alike in each render.
double centroid(const Setting& s)
{
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    processor->setRateAndBufferSizeDetails(kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    OS& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    for (auto& slot : p.modMatrix)
        std::strcpy(slot.destination, "---");
    auto& filter = p.layers[0].filters[0];
    filter.enable = 1;
    filter.cutoff = static_cast<i8>(s.cutoff);
    filter.resonance = 0;
    filter.envAmount = 0;
    filter.keyTracking = 0;
    p.macros[0].value = s.macro;
    if (s.depth != 0)
    {
        auto& slot = p.modMatrix[0];
        slot.src = 24;
        slot.depth = static_cast<i8>(s.depth);
        slot.curve = static_cast<u8>(s.curve);
        slot.bipolar = static_cast<u8>(s.bipolar);
        slot.enable = 1;
        std::strcpy(slot.destination, s.destination);
        // Modulation of the front panel's cutoff reaches the layers through the filter modifier.
        p.filterMod.enable = 1;
    }
    os.updateFromPreset();

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    std::vector<float> mono;
    while (int(mono.size()) < 8192 + kFrames)
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
        midi.clear();
        mono.insert(mono.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return TestAudio::spectralCentroid(mono.data() + 8192, kFrames, kRate);
}
} // namespace

// Raising a macro that a slot of positive depth sends to a layer's cutoff opens the filter by as much as the
// same rise of the stored cutoff would (depth 127 spans the whole range); a negative depth, an inverse curve or
// the lower half of a bipolar slot closes it.
TEST(MainMatrixSound, AMacroOnTheCutoffOpensTheFilterByItsDepth)
{
    const double c20 = centroid({20, 0.0f, 0}), c52 = centroid({52, 0.0f, 0}), c84 = centroid({84, 0.0f, 0});
    ASSERT_GT(c20, 50.0) << "the layer sounds";
    ASSERT_GT(c52, 1.3 * c20) << "the stored cutoff alone moves the measure";
    ASSERT_GT(c84, 1.1 * c52);

    struct Case
    {
        Setting slot;
        double sameAs; // the stored cutoff's centroid it must match
        const char* what;
    };
    const Case cases[] = {
        {{20, 0.0f, 64}, c20, "macro at zero"},
        {{20, 0.5f, 64}, c52, "macro at half, depth 64"},
        {{20, 1.0f, 64}, c84, "macro at the top, depth 64"},
        {{84, 1.0f, -64}, c20, "negative depth"},
        {{20, 0.0f, 64, 5}, c84, "inverse linear at zero"},
        {{20, 1.0f, 64, 5}, c20, "inverse linear at the top"},
        {{52, 0.5f, 32, 0, 1}, c52, "bipolar at the middle"},
        {{52, 0.0f, 32, 0, 1}, c20, "bipolar at zero"},
        {{52, 1.0f, 32, 0, 1}, c84, "bipolar at the top"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(centroid(c.slot), c.sameAs, 0.03 * c.sameAs) << c.what;

    // The front panel's cutoff (the filter modifier over every layer) follows the macro the same way round.
    const double front = centroid({52, 0.0f, 64, 0, 0, "fltCut"});
    EXPECT_GT(centroid({52, 1.0f, 64, 0, 0, "fltCut"}), 1.1 * front);
    EXPECT_LT(centroid({52, 1.0f, -64, 0, 0, "fltCut"}), 0.9 * front);
}
