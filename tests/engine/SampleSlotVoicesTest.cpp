// Sample-based oscillator slots in voices: zones chosen by key, variation, velocity and shift, each kind heard at
// the note's pitch, time-stretchers given back when voices end, and no allocation while they play.
#include "VoiceTestEngine.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/StereoTestZone.h"

#include "foundation/TextUtilities.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tarq;
using TestAudio::StereoTestZone;
using VoiceTest::Engine;

namespace
{
// Looping sines whose loops hold whole periods: 98 frames (450 Hz at 44.1 kHz) and 70 frames (630 Hz).
constexpr int kLength = 4410;
// At its root key a zone sounds at 44100 divided by its period, so these are the base pitches from
// which the expected frequencies below are worked out.
constexpr double kLowHz = 44100.0 / 98.0, kHighHz = 44100.0 / 70.0;

// One zone to build. Key bounds are inclusive, and `period` is the length of one sine cycle in
// frames, so {1, 0, 127, 60, 70} is a zone of variation 1 over the whole keyboard that gives 44100
// / 70 = 630 Hz at key 60.
struct ZoneLayout
{
    int variation;
    int lowKey, highKey, rootKey;
    int period;
};

// Oscillator 0 of layer 0 made a sample-based slot of `kind` whose zones are filled as a loader would.
struct SampleSlot
{
    // Owns the test zones for as long as the helper lives; the slot receives copies of their
    // `zone` members. A SampleSlot therefore has to stay in scope while its engine renders.
    std::vector<std::unique_ptr<StereoTestZone>> audio;

    // Builds the slot without a loader, in a fixed order: preset values, the case's edit,
    // generators, zones, key map, name, and finally the refresh from the preset. Tests can then
    // start notes at once.
    SampleSlot(Engine& t, u8 kind, const std::vector<ZoneLayout>& layouts, const std::function<void(OS&)>& edit = {})
    {
        OS& os = t.os;
        os.preset.osc[0].type = kind;
        os.preset.osc[0].timestretchMode = 3;
        os.preset.osc[0].bpm = 120;
        os.preset.retro[0].bits = 16;
        os.preset.retro[0].rate = 9;
        CLOUD_PRESET& c = os.preset.cloud[0];
        c.pitchVariation = c.octaveVariationChance = c.positionVariation = c.reverseChance = 0;
        c.grainLength = 64; // half-second grains: a narrow line to measure
        // Runs after the defaults above so that a case can override them, such as the sample
        // tempo, and before the generators are rebuilt so that they are made from the edited
        // preset.
        if (edit) edit(os);
        // The slot's own `sampleName` gets the same text further down, so preset and slot agree on
        // the sample by the time updateFromPreset runs.
        copyStringZeroed(os.preset.oscNames[0].name, "Rom5/Test", sizeof(os.preset.oscNames[0].name));
        os.rebuildOscillatorGenerators(0);
        ORVEL_OSCILLATOR& slot = os.oscillators[0];
        int variations = 0;
        // The count is the highest variation number plus one, not the number of different
        // variations: layouts for 0 and 2 give 3, with variation 1 left empty.
        for (const auto& s : layouts)
            variations = std::max(variations, s.variation + 1);
        slot.setVariationCount(variations);
        for (const auto& s : layouts)
        {
            audio.push_back(std::make_unique<StereoTestZone>(kLength, TestAudio::sineFrames(s.period), false, true));
            SampleZone z = audio.back()->zone;
            z.lowKey = u8(s.lowKey);
            z.highKey = u8(s.highKey);
            z.rootKey = i8(s.rootKey);
            // The old count becomes the zone's place within its variation, so zones keep the order
            // of the layout list, and the count grows in the same step.
            const int at = slot.zoneCounts[size_t(s.variation)]++;
            z.index = at;
            // Zones lie in one flat array with a fixed stretch of kZonesPerVariation entries per
            // variation. The first zone of variation 1 lands at index kZonesPerVariation, however
            // few zones variation 0 has. A layout must not give one variation more zones than
            // that.
            slot.zones[size_t(s.variation * ORVEL_OSCILLATOR::kZonesPerVariation + at)] = z;
        }
        // Has to follow the loop, because the map is made from the zones and counts filled in
        // there.
        slot.rebuildKeyMap(slot);
        copyStringZeroed(slot.sampleName, "Rom5/Test", ORVEL_OSCILLATOR::kNameSize);
        os.updateFromPreset();
    }
};

const std::vector<ZoneLayout> kOneZone = {{0, 0, 127, 60, 98}};
// Keys up to 63 play the 450 Hz zone at root 60, keys from 64 the 630 Hz zone at root 72.
const std::vector<ZoneLayout> kSplit = {{0, 0, 63, 60, 98}, {0, 64, 127, 72, 70}};
// Two variations of one zone each: 450 Hz and 630 Hz, both at root 60.
const std::vector<ZoneLayout> kTwoVariations = {{0, 0, 127, 60, 98}, {1, 0, 127, 60, 70}};

// Equal temperament: 12 semitones double the frequency. From 450 Hz, 7 semitones up give about 674
// Hz and 5 down about 337 Hz.
double semitones(double hz, int n)
{
    return hz * std::exp2(n / 12.0);
}

const char* kindName(u8 kind)
{
    switch (kind)
    {
    case kOscSample:
        return "sample player";
    case kOscTimestretch:
        return "time-stretch";
    case kOscRetro:
        return "retro";
    case kOscCloud:
        return "cloud";
    case kOscGrain:
        return "grain";
    default:
        return "?";
    }
}

// A kind added here is picked up by the pitch, allocation and volume tests; it also needs a case
// in kindName, or its failures are traced as "?".
constexpr u8 kSampleKinds[] = {kOscSample, kOscTimestretch, kOscRetro, kOscCloud, kOscGrain};
} // namespace

// Crosses the sample kinds with four notes: at the root, away from it, and on both sides of a key
// split. A fresh engine for each combination keeps voices and slot state of one case out of the
// next.
TEST(SampleSlotVoices, EveryKindPlaysItsZoneAtTheNotesPitch)
{
    struct Case
    {
        u8 kind;
        const std::vector<ZoneLayout>& zones;
        int note;
        double hz;
        double tolerance;
    };
    std::vector<Case> cases;
    for (u8 kind : kSampleKinds)
    {
        // The grain kind's cluster peaks up to 2.5 % off its note (dry, note 55); the cloud and the stretcher 2 %.
        const double tolerance = kind == kOscGrain ? 0.025
                                 : kind == kOscCloud || kind == kOscTimestretch ? 0.02
                                                                                : 0.01;
        cases.push_back({kind, kOneZone, 60, kLowHz, tolerance});
        cases.push_back({kind, kOneZone, 67, semitones(kLowHz, 7), tolerance});
        // Key 55 falls in the lower zone, 5 semitones under its root 60, so about 337 Hz is
        // expected.
        cases.push_back({kind, kSplit, 55, semitones(kLowHz, -5), tolerance});
        cases.push_back({kind, kSplit, 74, semitones(kHighHz, 2), tolerance}); // the upper zone, at its own root
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << kindName(c.kind) << " note " << c.note);
        Engine t;
        SampleSlot slot(t, c.kind, c.zones);
        ASSERT_EQ(t.os.layerSounding[0].count, 1);
        const auto x = t.heldNote(c.note, 100, 8192);
        ASSERT_EQ(t.voiceCount(), 1);
        EXPECT_TRUE(TestAudio::allFinite(x.data(), int(x.size())));
        EXPECT_GT(TestAudio::peak(x.data(), int(x.size())), 0.01f);
        const double f = TestAudio::peakFrequency(x.data(), int(x.size()), 44100.0);
        // The ratio makes the tolerance relative: 0.01 allows 4.5 Hz around 450 Hz, and 0.025
        // allows 11.25 Hz.
        EXPECT_NEAR(f / c.hz, 1.0, c.tolerance) << "sounds at " << f << " Hz, wanted " << c.hz;
    }
}

// Tells the chosen zone from the pitch alone: the zones have different periods, so a wrong choice
// shows up as a wrong frequency.
TEST(SampleSlotVoices, ZoneChoiceFollowsVariationShiftOctaveAndTempo)
{
    struct Case
    {
        const char* name;
        // A reference, which the empty-variation case binds to a temporary made from its braces.
        // Aggregate initialisation of the array keeps that temporary alive as long as the array;
        // copying the cases into a longer-lived container would leave the reference dangling.
        const std::vector<ZoneLayout>& zones;
        std::function<void(OS&)> edit;
        int note, velocity;
        double hz;
    };
    // The inner lambda captures `mode` by value because it runs later, inside the SampleSlot
    // constructor, when this call's parameter is gone.
    auto variationMode = [](int mode) { return [mode](OS& os) { os.preset.osc[0].variation = i8(mode); }; };
    // Expected pitches follow from the zone's root. Shift +1 at key 60 takes the upper zone, root
    // 72, so it sounds 12 semitones down at 315 Hz. The octave instance looks up key 72 and gets
    // that zone at its root, 630 Hz. With three variations, velocity 70 falls on the empty middle
    // one, and variation 2 is expected to sound instead.
    const Case cases[] = {
        {"zone shift +1 plays the next zone", kSplit, [](OS& os) { os.preset.osc[0].variationShiftValue = 1; }, 60, 100,
         semitones(kHighHz, -12)},
        {"zone shift -1 stays on the first zone", kSplit, [](OS& os) { os.preset.osc[0].variationShiftValue = -1; }, 60,
         100, kLowHz},
        {"octave instance plays the zone 12 keys up an octave higher", kSplit,
         [](OS& os)
         {
             // Mutes the main instance, so the measured peak can come only from the octave
             // instance.
             os.preset.osc[0].volume = 0;
             os.preset.osc[0].octaveUpOn = 1;
             os.preset.osc[0].octaveUpVolume = 127;
         },
         60, 100, kHighHz},
        {"variation by velocity, soft", kTwoVariations, variationMode(4), 60, 30, kLowHz},
        {"variation by velocity, loud", kTwoVariations, variationMode(4), 60, 127, kHighHz},
        {"falling variation by velocity, loud", kTwoVariations, variationMode(7), 60, 127, kLowHz},
        {"fixed first variation", kTwoVariations, variationMode(2), 60, 127, kLowHz},
        {"an empty variation is passed over",
         {{0, 0, 127, 60, 98}, {2, 0, 127, 60, 70}},
         variationMode(4),
         60,
         70,
         kHighHz},
        {"tempo card: a 60 BPM sample at 120 BPM plays twice as fast at any key", kOneZone,
         [](OS& os)
         {
             // The speed is 120 / 60 = 2, giving 900 Hz. Note 50 is deliberately off the root: if
             // the key still counted, the pitch without the tempo factor would be about 253 Hz.
             os.preset.osc[0].pitchOn = 1;
             os.preset.osc[0].bpm = 60;
         },
         50, 100, 2.0 * kLowHz},
        {"tempo card with a sample tempo of 0 follows the note", kOneZone,
         [](OS& os)
         {
             // A tempo of 0 yields no usable ratio, so the key decides: 72 is an octave above root
             // 60, giving 900 Hz.
             os.preset.osc[0].pitchOn = 1;
             os.preset.osc[0].bpm = 0;
         },
         72, 100, 2.0 * kLowHz},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine t;
        SampleSlot slot(t, kOscSample, c.zones, c.edit);
        const auto x = t.heldNote(c.note, c.velocity, 8192);
        ASSERT_EQ(t.voiceCount(), 1);
        ASSERT_TRUE(TestAudio::allFinite(x.data(), int(x.size())));
        ASSERT_GT(TestAudio::peak(x.data(), int(x.size())), 0.01f);
        const double f = TestAudio::peakFrequency(x.data(), int(x.size()), 44100.0);
        EXPECT_NEAR(f / c.hz, 1.0, 0.01) << "sounds at " << f << " Hz, wanted " << c.hz;
    }
}

// The octave instance switched on while a note sounds joins it at its own pitch, as one on from the start does.
TEST(SampleSlotVoices, OctaveSwitchedOnMidNoteSoundsAnOctaveUp)
{
    // Key 62 lies in the lower zone, but its octave looks up key 74 in the upper one, 2 semitones
    // above root 72, so about 707 Hz is expected. The octave's volume is set from the start and
    // only its switch changes mid-note.
    Engine t;
    SampleSlot slot(t, kOscSample, kSplit,
                    [](OS& os)
                    {
                        os.preset.osc[0].volume = 0;
                        os.preset.osc[0].octaveUpVolume = 127;
                    });
    const auto off = t.heldNote(62, 100, 4410);
    EXPECT_LT(TestAudio::peak(off.data(), int(off.size())), 1e-4f) << "the main instance is silent, the octave off";
    t.os.preset.osc[0].octaveUpOn = 1;
    t.os.updateFromPreset();
    // Lets the switched-on instance settle before measuring. The rendering below is done by hand
    // because heldNote would play a new note instead of continuing this one.
    t.blocks(10);
    juce::AudioBuffer<float> b(2, 441);
    juce::MidiBuffer midi;
    std::vector<float> on;
    while (on.size() < 8192)
    {
        b.clear();
        t.processor->processBlock(b, midi);
        on.insert(on.end(), b.getReadPointer(0), b.getReadPointer(0) + 441);
    }
    // Whole blocks overshoot: 19 blocks of 441 give 8379 frames, cut here to the 8192 that are
    // analysed.
    on.resize(8192);
    ASSERT_GT(TestAudio::peak(on.data(), int(on.size())), 0.01f);
    const double f = TestAudio::peakFrequency(on.data(), int(on.size()), 44100.0);
    EXPECT_NEAR(f / semitones(kHighHz, 2), 1.0, 0.01) << "sounds at " << f << " Hz";
}

TEST(SampleSlotVoices, VelocityModesNeverPickPastTheLastVariation)
{
    // Three variations; the voice's zone tells which one was picked.
    const std::vector<ZoneLayout> three = {{0, 0, 127, 60, 98}, {1, 0, 127, 60, 70}, {2, 0, 127, 60, 49}};
    struct Case
    {
        int mode, velocity, variation;
    };
    // The cut points agree with velocity * 3 / 128 rounded down: 42 gives 126 / 128, so 0; 43
    // gives 129 / 128, so 1; 86 gives 258 / 128, so 2; 127 stays at 2. Dividing by 127 instead
    // would give 3 at full velocity, past the last variation. Mode 7 runs the other way, from 2
    // down to 0.
    for (const Case c : {Case{4, 127, 2}, Case{4, 0, 0}, Case{4, 42, 0}, Case{4, 43, 1}, Case{4, 86, 2}, Case{7, 0, 2},
                         Case{7, 127, 0}, Case{7, 1, 2}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " velocity " << c.velocity);
        Engine t;
        SampleSlot slot(t, kOscSample, three, [&](OS& os) { os.preset.osc[0].variation = i8(c.mode); });
        // Velocity 0 reaches a voice start through release triggers of keys the layer never recorded.
        NoteVoice* v = t.os.startVoice(&t.os.layerTracker(0), 0, 60, c.velocity, 0);
        ASSERT_NE(v, nullptr);
        const ORVEL_OSCILLATOR& o = t.os.oscillators[0];
        EXPECT_EQ(o.sampleMain->getVoiceZone(v->index), o.zoneAt(c.variation, 0));
    }
}

TEST(SampleSlotVoices, CyclingVariationModesStayInRange)
{
    const std::vector<ZoneLayout> three = {{0, 0, 127, 60, 98}, {1, 0, 127, 60, 70}, {2, 0, 127, 60, 49}};
    struct Case
    {
        int mode;
        int expected[5];
    };
    // Mode 1 counts up and wraps after the last variation; mode 6 counts down and starts from the
    // last.
    for (const Case c : {Case{1, {0, 1, 2, 0, 1}}, Case{6, {2, 1, 0, 2, 1}}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        Engine t;
        SampleSlot slot(t, kOscSample, three, [&](OS& os) { os.preset.osc[0].variation = i8(c.mode); });
        ORVEL_OSCILLATOR& o = t.os.oscillators[0];
        // The position belongs to the slot, not to a voice, so the notes must be started on the
        // same engine for the sequence to advance.
        for (int i = 0; i < 5; ++i)
        {
            NoteVoice* v = t.os.startVoice(&t.os.layerTracker(0), 0, 60, 100, 0);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(o.sampleMain->getVoiceZone(v->index), o.zoneAt(c.expected[i], 0)) << "note " << i;
        }
    }
    // A position left over from a sample with more variations is taken modulo the count.
    Engine t;
    SampleSlot slot(t, kOscSample, three, [](OS& os) { os.preset.osc[0].variation = 6; });
    ORVEL_OSCILLATOR& o = t.os.oscillators[0];
    // Set after the slot is built so that the setup cannot overwrite it. With three variations, 3
    // modulo 3 is 0, and one step down from 0 wraps to 2.
    o.currentVariation = 3;
    NoteVoice* v = t.os.startVoice(&t.os.layerTracker(0), 0, 60, 100, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(o.sampleMain->getVoiceZone(v->index), o.zoneAt(2, 0));
}

TEST(SampleSlotVoices, ZoneShiftModesStayInsideTheVariation)
{
    // Three zones side by side; key 60 lies in the middle one.
    const std::vector<ZoneLayout> three = {{0, 0, 40, 30, 98}, {0, 41, 80, 60, 70}, {0, 81, 127, 90, 49}};
    // Returns the zone index picked for each of `notes` starts of key 60. Each call has its own
    // engine, so a counter begins afresh.
    auto zonesPlayed = [&](int mode, int amount, int notes)
    {
        Engine t;
        SampleSlot slot(t, kOscSample, three,
                        [&](OS& os)
                        {
                            os.preset.osc[0].variationShiftMode = i8(mode);
                            os.preset.osc[0].variationShiftValue = i8(amount);
                        });
        const ORVEL_OSCILLATOR& o = t.os.oscillators[0];
        std::vector<int> played;
        for (int i = 0; i < notes; ++i)
        {
            NoteVoice* v = t.os.startVoice(&t.os.layerTracker(0), 0, 60, 100, 0);
            // -2 marks a note that started no voice; no expected list holds it, so such a note
            // fails the comparison.
            played.push_back(v != nullptr ? o.zoneIndexOf(0, o.sampleMain->getVoiceZone(v->index)) : -2);
        }
        return played;
    };
    // Key 60 is in zone 1, so shifts of -1, 0, +1, -1, 0 give zones 0, 1, 2, 0, 1.
    EXPECT_EQ(zonesPlayed(2, 1, 5), (std::vector<int>{0, 1, 2, 0, 1})) << "the counter runs from -1 to +1";
    // Shifts -3, -2, -1, 0 from zone 1 reach -2, -1, 0, 1, and the negative ones are held at 0.
    EXPECT_EQ(zonesPlayed(2, 3, 4), (std::vector<int>{0, 0, 0, 1})) << "shifts past the ends are clamped";
    // Mode 0 applies the shift as it stands: 1 + 5 = 6, held at the last zone, 2.
    EXPECT_EQ(zonesPlayed(0, 5, 1), (std::vector<int>{2}));
    // An amount of 1 keeps the three possible shifts on three different zones. A larger one would
    // let clamping map different shifts to the same zone, and the check for repeats would fail
    // without a repeated shift.
    const auto random = zonesPlayed(1, 1, 40);
    for (size_t i = 0; i < random.size(); ++i)
    {
        ASSERT_GE(random[i], 0);
        ASSERT_LE(random[i], 2);
        if (i > 0)
        {
            EXPECT_NE(random[i], random[i - 1]) << "a random shift never repeats the last one";
        }
    }
}

TEST(SampleSlotVoices, KeyAndVelocityRangesAndMissingZonesStartNothing)
{
    struct Case
    {
        const char* name;
        const std::vector<ZoneLayout>& zones;
        int note, velocity;
        bool sounds;
    };
    const std::vector<ZoneLayout> lowKeysOnly = {{0, 0, 63, 60, 98}};
    const Case cases[] = {
        {"inside the ranges", kOneZone, 60, 100, true},    {"velocity below the range", kOneZone, 60, 40, false},
        {"key above the range", kOneZone, 90, 100, false}, {"no zone for the key", lowKeysOnly, 70, 100, false},
        {"zone for the key", lowKeysOnly, 50, 100, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine t;
        SampleSlot slot(t, kOscSample, c.zones,
                        [](OS& os)
                        {
                            OSC_PRESET& o = os.preset.osc[0];
                            o.rangesOn = 1;
                            o.keyLow = 0;
                            o.keyHigh = 80;
                            o.velocityLow = 64;
                            o.velocityHigh = 127;
                            // With no fades the range edges are hard, so a note is either played
                            // in full or not started.
                            o.keyFadeIn = o.keyFadeOut = o.velocityFadeIn = o.velocityFadeOut = 0;
                        });
        const auto x = t.heldNote(c.note, c.velocity, 2048);
        // Counting voices as well as measuring the peak tells a refused note from one that started
        // but is silent.
        EXPECT_EQ(t.voiceCount(), c.sounds ? 1 : 0);
        EXPECT_EQ(TestAudio::peak(x.data(), int(x.size())) > 0.01f, c.sounds);
    }
}

TEST(SampleSlotVoices, TimeStretchersComeBackWhenVoicesEndOrThePoolIsReset)
{
    Engine t;
    SampleSlot slot(t, kOscTimestretch, kOneZone);
    TimestretchingGenerator& ts = *t.os.oscillators[0].timestretch;
    ASSERT_EQ(int(ts.engines.size()), TimestretchingGenerator::kNumEngines);
    auto inUse = [&ts]
    {
        int n = 0;
        for (const auto& e : ts.engines)
            n += e.inUse ? 1 : 0;
        return n;
    };
    // Twelve notes one after another, each ending before the next.
    for (int i = 0; i < 12; ++i)
    {
        t.noteOn(48 + i);
        t.blocks(3);
        t.noteOff(48 + i);
        // Gives the release time to finish, since a stretcher is expected back when its voice
        // ends, not at the note-off.
        t.blocks(20);
        ASSERT_EQ(t.voiceCount(), 0) << "note " << i;
    }
    EXPECT_EQ(inUse(), 0) << "ended voices give their stretchers back";

    for (int i = 0; i < 8; ++i)
        t.noteOn(48 + i);
    t.blocks(1);
    EXPECT_EQ(inUse(), 8);
    // Called while eight voices still hold stretchers, so the reset itself has to free them,
    // without note-offs or finished releases.
    t.os.initEventPool(); // as a sample load or clipboard paste does
    EXPECT_EQ(inUse(), 0);
    t.os.releaseLayerVoices(0);
    // The keys are still down at this point; lifting them leaves the note that follows as the one
    // expected voice.
    for (int i = 0; i < 8; ++i)
        t.noteOff(48 + i);
    const auto x = t.heldNote(60, 100, 4096);
    ASSERT_EQ(t.voiceCount(), 1);
    EXPECT_GT(TestAudio::peak(x.data(), int(x.size())), 0.01f) << "a note after the reset sounds";
}

TEST(SampleSlotVoices, NoteOffReachesTheFmOperators)
{
    Engine t;
    t.os.preset.osc[0].type = kOscFM;
    copyStringZeroed(t.os.preset.oscNames[0].name, "FM/", sizeof(t.os.preset.oscNames[0].name));
    t.os.rebuildOscillatorGenerators(0);
    ASSERT_NE(t.os.oscillators[0].fm, nullptr);
    t.noteOn(60);
    t.blocks(2);
    ASSERT_EQ(t.voiceCount(), 1);
    // The generator keeps its per-voice state under the voice's own index, so the index is read
    // while the voice is known to be sounding.
    const int vi = t.voices()[0]->index;
    EXPECT_EQ(t.os.oscillators[0].fm->voices[vi].released, 0);
    t.noteOff(60);
    EXPECT_EQ(t.os.oscillators[0].fm->voices[vi].released, 1);
}

TEST(SampleSlotVoices, PlayingAllocatesNothing)
{
    for (u8 kind : kSampleKinds)
    {
        SCOPED_TRACE(kindName(kind));
        Engine t;
        SampleSlot slot(t, kind, kSplit,
                        [](OS& os)
                        {
                            os.preset.osc[0].octaveUpOn = 1;
                            os.preset.osc[0].variation = 0;
                            os.preset.osc[0].variationShiftMode = 1;
                            os.preset.osc[0].variationShiftValue = 1;
                        });
        // The events are prepared before counting starts, so building the MIDI buffers does not
        // add to the allocations. Notes 40 to 73 start one per block at offsets up to 330 and
        // cross the split at 64; the note-offs fill blocks 20 to 31, leaving eight blocks for the
        // releases.
        std::vector<juce::MidiBuffer> script(40);
        for (int i = 0; i < 12; ++i)
            script[size_t(i)].addEvent(juce::MidiMessage::noteOn(1, 40 + 3 * i, juce::uint8(60 + 5 * i)), i * 30);
        for (int i = 0; i < 12; ++i)
            script[size_t(20 + i)].addEvent(juce::MidiMessage::noteOff(1, 40 + 3 * i), 0);
        t.blocks(2);
        int most = 0;
        // The callback keeps the highest render count seen, which shows below that the zero was
        // not measured on an idle engine.
        EXPECT_EQ(t.allocationsWhilePlaying(script, [&] { most = std::max(most, int(t.os.generatorRenderCount)); }), 0);
        EXPECT_GE(most, 8) << "the notes were heard";
    }
}

// The slot's volume and pan reach a note that is already sounding, in every kind: edited, refreshed and heard.
TEST(SampleSlotVoices, VolumeAndPanEditsReachASoundingNote)
{
    struct Levels
    {
        double left = 0.0, right = 0.0;
    };
    // Returns sums of block levels, not averages, so the results are meant to be compared with
    // each other. It sends no MIDI, which leaves the held note to sound on between calls.
    auto levels = [](Engine& t) noexcept
    {
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        // Past the gain ramps first, then measured.
        for (int i = 0; i < 10; ++i)
        {
            b.clear();
            t.processor->processBlock(b, midi);
        }
        Levels sum;
        for (int i = 0; i < 20; ++i)
        {
            b.clear();
            t.processor->processBlock(b, midi);
            sum.left += TestAudio::rms(b.getReadPointer(0), 441);
            sum.right += TestAudio::rms(b.getReadPointer(1), 441);
        }
        return sum;
    };
    for (u8 kind : kSampleKinds)
    {
        SCOPED_TRACE(kindName(kind));
        Engine t;
        // Without random balance the cloud's grains stay centred, which the left/right comparison
        // at pan 0 depends on.
        SampleSlot slot(t, kind, kOneZone, [](OS& os) { os.preset.cloud[0].balanceVariation = 0; });
        OSC_PRESET& osc = t.os.preset.osc[0];
        osc.volume = 120;
        osc.pan = 0;
        t.os.updateFromPreset();
        // The single note-on of the test: the volume and pan edits that follow have to reach this
        // voice through updateFromPreset.
        t.noteOn(60);
        const Levels loud = levels(t);
        ASSERT_GT(loud.left, 0.01);
        EXPECT_NEAR(loud.right / loud.left, 1.0, 0.2);

        osc.volume = 40;
        t.os.updateFromPreset();
        const Levels quiet = levels(t);
        EXPECT_LT(quiet.left, 0.6 * loud.left);
        EXPECT_GT(quiet.left, 0.0);

        osc.pan = -64;
        t.os.updateFromPreset();
        const Levels left = levels(t);
        // Volume is still 40 here, so the channels are compared with each other instead of with
        // the loud measurement.
        EXPECT_LT(left.right, 0.2 * left.left);
    }
}
