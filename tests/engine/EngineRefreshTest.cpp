/*
 * Checks what the engine derives from its preset record. The tests write fields straight into the
 * record, then call updateFromPreset, a narrower setup call, a component preset loader or
 * resetEngine, and read back derived engine state or measure rendered audio. Refreshed serves the
 * tests that look at state, VoiceTest::Engine those that need sound or a reset. The order
 * throughout is edit, refresh, check: a check made before the refresh would see the previous
 * setup.
 */
#include "engine/presets/ComponentPresetLoading.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"
#include "state/records/PresetDefaults.h"
#include "support/AudioMeasure.h"
#include "tests/engine/StateTestSupport.h"
#include "tests/engine/VoiceTestEngine.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <set>

using namespace Tarq;

namespace
{
// The members depend on their order: e refers into the processor and p into e, so the processor
// has to be declared first. The constructor leaves the engine refreshed, and a test that edits p
// afterwards has to refresh again itself.
struct Refreshed
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    OS_PRESET& p = e.preset;

    // Layers 0 and 1 play virtual-analog slots 0-3; slot 3 sits in the oscillator matrix.
    Refreshed()
    {
        initPresetRecord(p, false);
        for (int l : {0, 1})
            p.layers[l].properties.enable = 1;
        for (int i = 0; i < 4; ++i)
        {
            p.osc[i].type = kOscVirtualAnalog;
            std::strcpy(p.oscNames[i].name, "OSC/BASIC_SAW");
            p.layers[i < 2 ? 0 : 1].sourceOsc.oscillators[i] = 1;
            // Runs once the slot's type and name are in the record, and before the refresh below.
            e.rebuildOscillatorGenerators(i);
        }
        p.oscMatrix[3].mute = 1;
        e.updateFromPreset();
    }

    // One block as a host renders it: the audio thread takes over the setups handed to it.
    void render()
    {
        // Preparing happens on the first render only, so a second render continues with the same
        // prepared processor.
        if (!prepared)
        {
            processor->setRateAndBufferSizeDetails(44100.0, 256);
            processor->prepareToPlay(44100.0, 256);
        }
        prepared = true;
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
    }
    bool prepared = false;
};
} // namespace

TEST(EngineRefresh, ActiveLayersAndSoundingLists)
{
    Refreshed r;
    EXPECT_EQ(r.p.layers[0].properties.playable, 1);
    // Layer 0 lists slots 0 and 1. Layer 1 is assigned slots 2 and 3, but slot 3 belongs to the
    // matrix, which leaves one entry, slot 2. Slot 3 still counts as in use.
    EXPECT_EQ(r.e.layerSounding[0].count, 2);
    EXPECT_EQ(r.e.layerSounding[1].count, 1) << "the matrix slot sounds through the matrix only";
    EXPECT_EQ(r.e.layerSounding[1].slots[0], 2);
    EXPECT_TRUE(r.e.oscillatorInUse[3]);

    // An enabled layer whose slots hold no content is inactive.
    r.p.layers[5].properties.enable = 1;
    r.p.layers[5].sourceOsc.oscillators[20] = 1;
    // The name is the bare folder prefix with nothing after it, which stands for a slot without
    // content.
    std::strcpy(r.p.oscNames[20].name, "OSC/");
    r.e.rebuildOscillatorGenerators(20);
    EXPECT_EQ(r.p.layers[5].properties.playable, 0);
    EXPECT_EQ(r.e.layerSounding[5].count, 0);
}

namespace
{
// Slots 0-3 each play a sine a few semitones apart: layer 0 plays slots 0 and 1, layer 1 slots 2 and 3. The
// virtual-analog sine sounds an octave below its note: A4 plays 220 Hz.
constexpr int kSemitones[4] = {0, 3, 6, 10};
// With the transpositions above, the four sines lie at 220, 261.6, 311.1 and 392 Hz.
constexpr int kNote = 69;

// Fills the record and rebuilds the generators but does not refresh the engine. The caller sets
// its mutes, solos and layer switches next and then calls updateFromPreset.
void makeSineSlots(VoiceTest::Engine& t)
{
    auto& p = t.os.preset;
    p.mainFxGroup().chain.prop.count = 0; // no effects: nothing but the slots' sines in the output
    p.layers[1] = p.layers[0];
    for (int l : {0, 1})
    {
        // Clears the assignments in both layers, since layer 1 was just copied from layer 0 and
        // would otherwise play the same slots as well.
        std::fill(std::begin(p.layers[l].sourceOsc.oscillators), std::end(p.layers[l].sourceOsc.oscillators), 0);
        p.layers[l].filters[0].enable = p.layers[l].filters[1].enable = 0;
    }
    for (int k = 0; k < 4; ++k)
    {
        p.osc[k] = p.osc[0];
        p.osc[k].transpose = Tarq::i8(kSemitones[k]);
        std::strcpy(p.oscNames[k].name, "OSC/BASIC_SINE");
        // Integer division sends slots 0 and 1 to layer 0, slots 2 and 3 to layer 1.
        p.layers[k / 2].sourceOsc.oscillators[k] = 1;
        t.os.rebuildOscillatorGenerators(k);
    }
}

// The slots whose sine is in a held note's render.
std::set<int> soundingSlots(VoiceTest::Engine& t)
{
    const auto x = t.heldNote(kNote, 100, 8192);
    const auto amp = TestAudio::amplitudeSpectrum(x.data(), int(x.size()), true);
    std::set<int> found;
    for (int k = 0; k < 4; ++k)
    {
        const double hz = 220.0 * std::exp2((kNote + kSemitones[k] - 69) / 12.0);
        // 8192 samples at 44.1 kHz give bins about 5.4 Hz wide, so the sines fall on bins 41, 49,
        // 58 and 73. The search two bins to either side therefore never reaches a neighbour's
        // peak.
        const auto bin = size_t(std::lround(hz * 8192.0 / 44100.0));
        if (*std::max_element(amp.begin() + long(bin) - 2, amp.begin() + long(bin) + 3) > 0.05)
            found.insert(k);
    }
    return found;
}
} // namespace

// Without a solo that counts, every unmuted slot of an enabled layer sounds. Once one counts, only
// soloed slots sound, and a solo overrides the same slot's mute. A solo counts only if an enabled
// layer plays its slot: in the last case layer 1 is off, so the solo on slot 2 is ignored, the
// mute on slot 0 holds, and slot 1 alone remains.
TEST(EngineRefresh, MuteAndSoloDecideWhichSlotsSound)
{
    struct Case
    {
        const char* name;
        std::vector<int> muted, soloed;
        bool layer1On;
        std::set<int> sounding;
    };
    const Case cases[] = {
        {"nothing muted or soloed", {}, {}, true, {0, 1, 2, 3}},
        {"one slot muted", {1}, {}, true, {0, 2, 3}},
        {"one slot soloed", {}, {2}, true, {2}},
        {"two slots soloed, one of them muted", {1}, {1, 2}, true, {1, 2}},
        {"muted and soloed", {0}, {0}, true, {0}},
        {"a solo on a slot no layer plays leaves the mutes in force", {3}, {40}, true, {0, 1, 2}},
        {"a solo on a slot of a layer that is off does not count", {0}, {2}, false, {1}},
    };
    for (const auto& c : cases)
    {
        // A fresh engine for each case keeps the flags of one case out of the next.
        VoiceTest::Engine t;
        makeSineSlots(t);
        t.os.preset.layers[1].properties.enable = c.layer1On ? 1 : 0;
        for (int k : c.muted)
            t.os.preset.osc[k].mute = 1;
        for (int k : c.soloed)
            t.os.preset.osc[k].solo = 1;
        t.os.updateFromPreset();
        EXPECT_EQ(soundingSlots(t), c.sounding) << c.name;
    }
}

// Starts a long echo, lets the voice end, loads a component preset and measures what is left. The
// case without a loader is the control: it proves that echoes are still running at that point, so
// the silence after a load means something.
TEST(EngineRefresh, ASoftResetAfterAComponentPresetEndsTheOldDelayTail)
{
    const auto folder = Tarq::test::scratchFolder("refresh-delay-tail");
    // Each loader reads a file of the current sound's own part, so only the reset can end the echoes.
    using Loader = std::function<bool(OS&, const juce::File&)>;
    struct Case
    {
        const char* name;
        Loader load;
    };
    const Case cases[] = {
        {"no load", nullptr},
        {"oscillator", [](OS& os, const juce::File& f)
         { return OscillatorPresets::write(os.preset, 0, f) && OscillatorPresets::load(os, 0, f).ok; }},
        {"arpeggiator", [](OS& os, const juce::File& f)
         { return ArpPresets::write(os.preset, 5, f) && ArpPresets::load(os, 5, f).ok; }},
        {"trance gate", [](OS& os, const juce::File& f)
         {
             return TranceGatePresets::write(os.preset.fxGroup(3).chain.tranceGate, 3, f) &&
                    TranceGatePresets::load(os, 3, f).ok;
         }},
        {"effect rack", [](OS& os, const juce::File& f)
         { return EffectPresets::writeRackPreset(os.preset.fxGroup(3), f) && EffectPresets::loadRackPreset(os, 3, f).ok; }},
    };
    for (const auto& c : cases)
    {
        VoiceTest::Engine t;
        t.os.preset.mainFxGroup().chain.prop.hold = 0; // the test engine holds the main chain; here it plays
        auto& delay = t.os.preset.mainFxGroup().chain.delay;
        delay.enable = 1;
        delay.mix = 100;
        delay.time = 30;
        delay.feedback = 110;
        // Has to follow the delay's settings and precede the refresh, which applies the finished
        // record.
        buildDefaultChainLists(t.os.preset);
        t.os.updateFromPreset();
        t.noteOn(60);
        t.blocks(10);
        t.noteOff(60);
        t.blocks(30); // the voice is over, its echoes are not
        // A voice still sounding would be measured as an echo, so the test stops here if there is
        // one.
        ASSERT_EQ(t.voiceCount(), 0) << c.name;
        if (c.load)
        {
            // Each loader first writes the file it then reads, and the && skips the load if the
            // write fails.
            ASSERT_TRUE(c.load(t.os, folder.getChildFile(juce::String(c.name) + ".preset"))) << c.name;
        }
        float peak = 0.0f;
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        // Twenty blocks of 441 samples cover 0.2 s, and the highest magnitude over both channels
        // is kept.
        for (int i = 0; i < 20; ++i)
        {
            b.clear();
            t.processor->processBlock(b, midi);
            peak = std::max(peak, b.getMagnitude(0, 441));
        }
        if (c.load)
            EXPECT_LT(peak, 1e-5f) << c.name << ": the echoes of the sound before the load"; // -100 dB
        else
            EXPECT_GT(peak, 1e-3f) << "without a load the echoes go on";
    }
}

TEST(EngineRefresh, ResetSetsThePitchOffsetFromTheWheelAndTheLiveModulation)
{
    VoiceTest::Engine t;
    auto& p = t.os.preset;
    // The first two values are the bend range in semitones: 2 up and -12 down, as the cases below
    // show.
    p.pitchBend = {2, -12, 0, 1};
    // The mod wheel modulates the pitch (12 semitones at full depth) through the main matrix.
    auto& slot = p.modMatrix[0];
    slot.src = 1;
    slot.depth = 127;
    std::strcpy(slot.destination, "pitch");
    slot.enable = 1;
    slot.curve = 0;
    slot.bipolar = 0;
    t.os.updateFromPreset();
    struct Case
    {
        float wheel, modWheel;
        bool soft;
        float offset;
    };
    // The wheel rests at 0.5. At 0.75 it is halfway up, which gives 1 of the 2 semitones; the mod
    // wheel at 0.5 adds half of 12, so a full reset yields 7. The soft reset with the same wheels
    // yields only the bend's 1.
    for (const Case c : {Case{0.5f, 0.0f, false, 0.0f}, Case{1.0f, 0.0f, false, 2.0f}, Case{0.0f, 0.0f, false, -12.0f},
                         Case{0.75f, 0.5f, false, 1.0f + 6.0f}, Case{0.75f, 0.5f, true, 1.0f}})
    {
        p.pitchBendWheel = c.wheel;
        p.modWheel = c.modWheel;
        t.os.resetEngine(c.soft);
        EXPECT_FLOAT_EQ(t.os.mainModulation.pitchBendAmount, c.offset)
            << c.wheel << " " << c.modWheel << (c.soft ? " soft: the cleared table holds no modulation" : "");
    }
    // Both wheels still stand at 0.75 and 0.5 from the last case and the matrix slot is still on,
    // yet with the bend disabled the offset is 0.
    p.pitchBend.enable = 0;
    t.os.resetEngine(false);
    EXPECT_FLOAT_EQ(t.os.mainModulation.pitchBendAmount, 0.0f);
}

TEST(EngineRefresh, ZoneRangesTuningAndTempoMode)
{
    Refreshed r;
    r.p.keyZones.zones[2] = {1, 36, 60};
    r.p.keyZones.zones[3] = {0, 10, 20};
    r.p.layers[0].keyZone = 2;
    r.p.layers[1].keyZone = 3;
    r.p.layers[2].keyZone = 40;
    r.p.keyZones.zones[4] = {1, 100, i8(-56)}; // a high bound of 200 as its byte holds it
    r.p.layers[3].keyZone = 4;
    r.e.instance.sound.fineTune = -5;
    // All zone edits are made before this loop, so its refreshes apply them too. Mode 9, which
    // lies outside the three tested modes 0 to 2, gives the same 0.0 as mode 1.
    for (const auto& [mode, tempo] : std::vector<std::pair<u8, double>>{{0, -0.5}, {1, 0.0}, {2, -2.0}, {9, 0.0}})
    {
        r.e.instance.sound.tempoMode = mode;
        r.e.updateFromPreset();
        EXPECT_DOUBLE_EQ(r.e.tempoOverride, tempo) << int(mode);
    }
    EXPECT_EQ(r.e.layerZoneRange[0][0], 36);
    EXPECT_EQ(r.e.layerZoneRange[0][1], 60);
    // 255 stands for a layer without a usable zone, whether the zone is flagged off or its index
    // is out of range.
    EXPECT_EQ(r.e.layerZoneRange[1][0], 255) << "a zone with flag 0";
    EXPECT_EQ(r.e.layerZoneRange[2][1], 255) << "outside 0..15";
    EXPECT_EQ(r.e.layerTracker(0).lowestKey, 36);
    EXPECT_EQ(r.e.layerTracker(0).highestKey, 60);
    EXPECT_EQ(r.e.layerTracker(3).lowestKey, 100);
    EXPECT_EQ(r.e.layerTracker(3).highestKey, 127) << "a bound above 127 reaches the top key";
    // The stored tuning is in tenths: -5 becomes -0.5.
    EXPECT_FLOAT_EQ(r.e.fineTune, -0.5f);
}

TEST(EngineRefresh, ChangeCountersAdvanceForTheRefreshedParts)
{
    Refreshed r;
    u16 before[OS::kNumChangeCounters];
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        before[i] = r.e.getChangeCounter(i);
    r.e.updateFromPreset();
    // The cast back to u16 keeps the difference right when a counter wraps: from 65535 to 2 is an
    // advance of 3. The capture is by reference, so refilling the array below moves the baseline
    // for later calls.
    auto advanced = [&](int i) { return u16(r.e.getChangeCounter(i) - before[i]); };
    EXPECT_EQ(advanced(OS::kPresetCounter), 3);
    EXPECT_EQ(advanced(OS::kMainLfoCounter), 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(advanced(OS::kFirstOscCounter + i), 1) << i;
    // Two for the group's modulators, and the chain's own notices while it takes the group's preset.
    for (int g = 0; g < 17; ++g)
        EXPECT_GE(advanced(OS::kFirstFxGroupCounter + g), 2) << g;
    for (int l = 0; l < 16; ++l)
        EXPECT_EQ(advanced(OS::kFirstLayerCounter + l), 1) << l;

    // One slot's setup touches only that slot's counter.
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        before[i] = r.e.getChangeCounter(i);
    // The narrow call must leave all other counters alone, including the preset's own.
    r.e.updateOscillatorSetup(9);
    for (int i = 0; i < OS::kNumChangeCounters; ++i)
        EXPECT_EQ(advanced(i), i == OS::kFirstOscCounter + 9 ? 1 : 0) << i;
}

TEST(EngineRefresh, KeyAndVelocityMapsFollowTheRanges)
{
    Refreshed r;
    auto& o = r.p.osc[1];
    o.rangesOn = 1;
    // The fade lies outside the range: keys 60 to 64 play at full gain, key 59 falls within the
    // two-key fade below them, and 57 is silent. With no fade-out, 65 is already silent.
    o.keyFadeIn = 2, o.keyLow = 60, o.keyHigh = 64, o.keyFadeOut = 0;
    o.velocityFadeIn = 0, o.velocityLow = 0, o.velocityHigh = 100, o.velocityFadeOut = 0;
    r.e.updateOscillatorSetup(1);
    // The new gain tables are handed to the audio thread, so a block has to be rendered before
    // they can be read.
    r.render();
    const auto& slot = r.e.oscillators[1];
    EXPECT_FLOAT_EQ(slot.keyGain[57], 0.0f);
    EXPECT_GT(slot.keyGain[59], 0.0f);
    EXPECT_LT(slot.keyGain[59], 1.0f);
    EXPECT_FLOAT_EQ(slot.keyGain[62], 1.0f);
    EXPECT_FLOAT_EQ(slot.keyGain[65], 0.0f);
    EXPECT_FLOAT_EQ(slot.velocityGain[101], 0.0f);
    // The bounds stay in the record, but with the ranges off even key 0 and velocity 127 get full
    // gain.
    o.rangesOn = 0;
    r.e.updateOscillatorSetup(1);
    r.render();
    EXPECT_FLOAT_EQ(slot.keyGain[0], 1.0f);
    EXPECT_FLOAT_EQ(slot.velocityGain[127], 1.0f);
}
