// Settings and modulation moved while a note sounds: the held note must end up as the same note started with
// the new setting, measured by the level and the brightness of the rendered audio.
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512, kFrames = 8192;
constexpr int kChangeBlock = 16, kFirstMeasuredBlock = 40;

using Edit = std::function<void(OS_PRESET&)>;

struct Measure
{
    double rms = 0.0;
    double centroid = 0.0;
};

// When the change lands: before the note (the reference), at block kChangeBlock while the note holds, or at that
// block between a first note, ended by then, and the measured second one.
enum class When
{
    before,
    whileSounding,
    betweenNotes
};

// A saw through the first layer's low-pass at full sustain, dry. setUp runs before the note. An offline
// processor, so that every random part starts alike in each render.
Measure render(const Edit& setUp, const Edit& change, When when)
{
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    processor->setRateAndBufferSizeDetails(kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    OS& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    for (auto& slot : p.modMatrix)
        std::strcpy(slot.destination, "---");
    LAY_PRESET& lay = p.layers[0];
    lay.amp.attack = 0;
    lay.amp.hold = 0;
    lay.amp.decay = 0;
    lay.amp.sustain = 127;
    lay.amp.release = 0;
    lay.arp.enable = 0;
    p.arp.enable = 0;
    auto& filter = lay.filters[0];
    filter.enable = 1;
    filter.cutoff = 40;
    filter.resonance = 0;
    filter.envAmount = 0;
    filter.keyTracking = 0;
    p.mainFxGroup().chain.prop.hold = 1;
    setUp(p);
    if (when == When::before) change(p);
    os.updateFromPreset();

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
    std::vector<float> left;
    for (int block = 0; block < kFirstMeasuredBlock + kFrames / kBlock; ++block)
    {
        if (when == When::betweenNotes && block == kChangeBlock / 2)
            midi.addEvent(juce::MidiMessage::noteOff(1, 48), 0);
        if (when == When::betweenNotes && block == kChangeBlock + 4)
            midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
        if (when != When::before && block == kChangeBlock)
        {
            if (when == When::betweenNotes)
            {
                EXPECT_EQ(os.activeVoiceCount(), 0) << "the first note has ended";
            }
            change(p);
        }
        buffer.clear();
        processor->processBlock(buffer, midi);
        midi.clear();
        if (block >= kFirstMeasuredBlock)
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    Measure m;
    m.rms = TestAudio::rms(left.data(), kFrames);
    m.centroid = TestAudio::spectralCentroid(left.data(), kFrames, kRate);
    return m;
}

// A main matrix slot from macro 1 to a preset-level destination.
Edit macroSlot(const char* destination, int depth)
{
    return [=](OS_PRESET& p)
    {
        auto& slot = p.modMatrix[0];
        slot.src = 24;
        slot.depth = i8(depth);
        slot.curve = 0;
        slot.bipolar = 0;
        slot.enable = 1;
        std::strcpy(slot.destination, destination);
        p.macros[0].value = 0.0f;
    };
}
} // namespace

// Each edit reaches the held note: its level and brightness move off the unchanged note's and land on those of a
// note started with the edit in place. The edits cover the layer's and its oscillator slot's own records, the
// preset-level modifiers and a modulation source that moves while its slot stays as it was. An edit made while
// the layer is silent reaches its next note too: the layer's worked-out values wait for that voice, which must
// not start from the first note's.
TEST(LiveLayerSettings, AHeldNoteFollowsEditsAndModulation)
{
    const Edit none = [](OS_PRESET&) {};
    struct Case
    {
        const char* what;
        Edit setUp;
        Edit change;
    };
    const Case cases[] = {
        {"layer volume", none, [](OS_PRESET& p) { p.layers[0].amp.volume = 50; }},
        {"layer sustain", none, [](OS_PRESET& p) { p.layers[0].amp.sustain = 50; }},
        {"layer cutoff", none, [](OS_PRESET& p) { p.layers[0].filters[0].cutoff = 110; }},
        // The slot's shared generator settings are kept from tick to tick until its record moves.
        {"oscillator volume", none, [](OS_PRESET& p) { p.osc[0].volume = 40; }},
        {"oscillator drive", none, [](OS_PRESET& p) { p.osc[0].drive = 127; }},
        {"amplifier modifier on the sustain", [](OS_PRESET& p) { p.ampMod.enable = 1; },
         [](OS_PRESET& p) { p.ampMod.sustain = -90; }},
        {"filter modifier on the cutoff", [](OS_PRESET& p) { p.filterMod.enable = 1; },
         [](OS_PRESET& p) { p.filterMod.cutoff = 60; }},
        {"macro on the front panel's sustain",
         [](OS_PRESET& p)
         {
             p.ampMod.enable = 1;
             macroSlot("ampSus", -100)(p);
         },
         [](OS_PRESET& p) { p.macros[0].value = 1.0f; }},
        {"macro on the front panel's cutoff",
         [](OS_PRESET& p)
         {
             p.filterMod.enable = 1;
             macroSlot("fltCut", 64)(p);
         },
         [](OS_PRESET& p) { p.macros[0].value = 1.0f; }},
        {"macro on the main volume", macroSlot("volume", 100), [](OS_PRESET& p) { p.macros[0].value = 1.0f; }},
    };
    for (const Case& c : cases)
    {
        const Measure before = render(c.setUp, none, When::before);
        const Measure fresh = render(c.setUp, c.change, When::before);
        ASSERT_GT(before.rms, 1e-3) << c.what << ": the note sounds";
        const bool levelMoves = std::abs(fresh.rms / before.rms - 1.0) > 0.1;
        const bool brightnessMoves = std::abs(fresh.centroid / before.centroid - 1.0) > 0.1;
        ASSERT_TRUE(levelMoves || brightnessMoves) << c.what << ": the edit changes the note";
        for (const When when : {When::whileSounding, When::betweenNotes})
        {
            const Measure live = render(c.setUp, c.change, when);
            const char* where = when == When::betweenNotes ? " (between notes)" : "";
            EXPECT_NEAR(live.rms, fresh.rms, 0.03 * fresh.rms) << c.what << where;
            EXPECT_NEAR(live.centroid, fresh.centroid, 0.03 * fresh.centroid) << c.what << where;
        }
    }
}
