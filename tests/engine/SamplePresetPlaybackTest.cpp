// Presets whose sample slots name a container and user samples, loaded as a host loads them and played
// through the processor: the notes sound at their pitch, stay finite, end in silence and allocate nothing.
#include "content/samples/OvsContainerWriter.h"
#include "content/samples/SampleEditorEngine.h"
#include "engine/samples/SampleUpdateTask.h"
#include "content/samples/UserSampleImport.h"
#include "content/samples/UserSampleNames.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "foundation/TextUtilities.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tests/content/OvsContainerTestSupport.h"
#include "tests/content/UserSampleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 441;
// Looping sines with whole periods in their loops: 98 frames is 450 Hz, 70 frames 630 Hz.
constexpr int kContainerPeriod = 98, kUserPeriod = 70;

double sine(int period, int i)
{
    return std::sin(2.0 * juce::MathConstants<double>::pi * double(i) / double(period));
}

// A home whose library has one sample folder "Pack", and a processor prepared on it.
struct Instrument
{
    test::ScopedHome home{"sample-preset-playback"};
    juce::File library = test::scratchFolder("sample-preset-library");
    std::unique_ptr<OrvelAudioProcessor> processor;
    OS* engine = nullptr;

    Instrument()
    {
        library.getChildFile("Samples").getChildFile("Pack").createDirectory();
        Paths::contentRootFolder().createDirectory();
        Paths::contentRootFolder()
            .getChildFile("settings.json")
            .replaceWithText("{\"library_folder\": \"" + library.getFullPathName() + "\"}");
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->setRateAndBufferSizeDetails(kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        engine = &processor->getEngine();
    }

    // Layer 0 plays only oscillator 0, of the given type and sample, with a plain envelope; the state then
    // goes out and comes back as a host's project load does.
    void loadPreset(u8 type, const char* sampleName)
    {
        auto& e = *engine;
        e.initPreset(false);
        auto& layer = e.preset.layers[0];
        layer.properties.enable = 1;
        layer.sourceOsc.oscillators[0] = 1;
        layer.amp.attack = 0;
        layer.amp.sustain = 127;
        layer.amp.release = 10;
        layer.arp.enable = 0;
        e.preset.arp.enable = 0;
        e.preset.osc[0].type = type;
        copyStringZeroed(e.preset.oscNames[0].name, sampleName, i32(sizeof(e.preset.oscNames[0].name)));
        ASSERT_TRUE(e.reloadCurrentState());
    }

    void render(int blocks)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
            processor->processBlock(buffer, midi);
    }

    struct Played
    {
        std::vector<float> held; // the left channel after the first 0.1 s
        float tailPeak = 1.0f;   // the last block after the release
        long allocations = 0;
        bool finite = true;
    };

    // Holds the note for half a second, releases it and renders until two seconds later.
    Played play(int note)
    {
        Played p;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < 300; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
            if (b == 50) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            buffer.clear();
            {
                AllocationCounter counter;
                processor->processBlock(buffer, midi);
                p.allocations += counter.count;
            }
            for (int c = 0; c < 2; ++c)
                p.finite = p.finite && TestAudio::allFinite(buffer.getReadPointer(c), kBlock);
            if (b >= 10 && b < 50)
                p.held.insert(p.held.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
            p.tailPeak = buffer.getMagnitude(0, kBlock);
        }
        return p;
    }

    void expectPitch(int note, double hz, const char* what)
    {
        SCOPED_TRACE(what);
        const auto p = play(note);
        EXPECT_TRUE(p.finite);
        EXPECT_EQ(p.allocations, 0);
        ASSERT_GT(TestAudio::peak(p.held.data(), int(p.held.size())), 0.01f);
        ASSERT_GE(p.held.size(), 16384u);
        const double f = TestAudio::peakFrequency(p.held.data(), 16384, kRate);
        EXPECT_NEAR(f / hz, 1.0, 0.01) << "sounds at " << f << " Hz, wanted " << hz;
        EXPECT_LT(p.tailPeak, 1.0e-4f) << "silence after the release";
        EXPECT_EQ(engine->activeVoiceCount(), 0);
    }
};

juce::File makeUserSample(const juce::String& name, int period, int frames, int loopStart,
                          const std::function<void(SAMPLE_PRESET&)>& edit = {})
{
    return test::makeLoopingUserSample(name, period, frames, loopStart, kRate, edit);
}
} // namespace

TEST(SamplePresetPlayback, ContainerSamplePlaysAtTheNotesPitch)
{
    Instrument instrument;
    auto zone = test::makeTestZone(98 * 60, false, 60, 0, 127, 98 * 10, 2.0 * juce::MathConstants<double>::pi / 98.0);
    const auto bytes = OvsContainerWriter::writeContainer(0x050212, "Pack/Sine", {test::writerZones({zone})});
    const auto file = instrument.library.getChildFile("Samples/Pack/Sine.ovs");
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));

    instrument.loadPreset(kOscSample, "Pack/Sine");
    const auto& slot = instrument.engine->oscillators[0];
    ASSERT_EQ(slot.loadStatus.load(), 0);
    ASSERT_EQ(slot.zoneCounts[0], 1);
    instrument.expectPitch(60, kRate / kContainerPeriod, "root key");
    instrument.expectPitch(67, kRate / kContainerPeriod * std::exp2(7.0 / 12.0), "a fifth up");
}

TEST(SamplePresetPlayback, UserSamplePlaysAndFollowsAnEditLive)
{
    Instrument instrument;
    auto& e = *instrument.engine;
    e.watchdog.stop(); // the steps are run here
    // The slot holds the name as UTF-8: names beyond ASCII are followed as well.
    for (const char* utf8 : {"Tone", "Gl\xc3\xb6" "ckchen", "Caf\xc3\xa9 Keys", "\xe6\x97\xa5\xe6\x9c\xac"})
    {
        const auto name = juce::String::fromUTF8(utf8);
        SCOPED_TRACE(name.toStdString());
        const auto file = makeUserSample(name, kUserPeriod, 70 * 600, 70 * 100);
        instrument.loadPreset(kOscSample, ("User Samples/" + name).toRawUTF8());
        const auto& slot = e.oscillators[0];
        ASSERT_EQ(slot.loadStatus.load(), 0);
        EXPECT_EQ(textFromField(slot.sampleName), "User Samples/" + name);
        ASSERT_EQ(slot.zoneCounts[0], 1);
        EXPECT_TRUE(slot.zones[0].loops());
        instrument.expectPitch(60, kRate / kUserPeriod, "root key");
        instrument.expectPitch(72, 2.0 * kRate / kUserPeriod, "an octave up");

        // The sample editor lowers the root an octave; the playing slot follows without a preset load.
        auto& model = e.getSampleEditor();
        model.setFile(file);
        ASSERT_EQ(model.load(false), UserSampleFile::Status::ok);
        model.getZone(0, 0).rootKey = 48;
        ::OSHelpers::Samples::updateSampleSlot(e, 0);
        instrument.render(1); // the audio thread swaps the slot in before its block
        // Then the old audio is let go; an update that went nowhere leaves no step to run.
        EXPECT_TRUE(e.coopQueue.runStep(CoopTask::kMessageThread));
        EXPECT_EQ(e.coopQueue.getState(), 0u);
        EXPECT_EQ(slot.zones[0].rootKey, 48);
        instrument.expectPitch(60, 2.0 * kRate / kUserPeriod, "after the edit");
    }
}

// A ".sample" file is outside data: key and velocity ranges beyond MIDI, or upside down, still load and play
// over what they can mean (ends clamped to 127, the low end no higher than the high one).
TEST(SamplePresetPlayback, UserSampleZoneRangesOutsideMidiAreClampedWhenLoaded)
{
    struct Case
    {
        const char* what;
        u8 lowKey, highKey, lowVelocity, highVelocity;
        int keys[2], velocities[2], note; // note 0: none played
    };
    const Case cases[] = {
        {"high ends past 127", 60, 250, 0, 200, {60, 127}, {0, 127}, 100},
        {"both keys past 127", 255, 250, 10, 127, {127, 127}, {10, 127}, 0},
        {"keys upside down", 90, 70, 0, 127, {70, 70}, {0, 127}, 70},
        {"velocities upside down", 0, 127, 120, 30, {0, 127}, {30, 30}, 0},
    };
    Instrument instrument;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::String name = juce::String("Range ") + juce::String(int(&c - cases));
        makeUserSample(name, kUserPeriod, 70 * 600, 70 * 100, [&](SAMPLE_PRESET& z) {
            z.lowKey = c.lowKey, z.highKey = c.highKey, z.lowVelocity = c.lowVelocity, z.highVelocity = c.highVelocity;
        });
        instrument.loadPreset(kOscSample, ("User Samples/" + name).toRawUTF8());
        const auto& slot = instrument.engine->oscillators[0];
        ASSERT_EQ(slot.loadStatus.load(), 0);
        ASSERT_EQ(slot.zoneCounts[0], 1);
        const auto& zone = slot.zones[0];
        EXPECT_EQ(int(zone.lowKey), c.keys[0]);
        EXPECT_EQ(int(zone.highKey), c.keys[1]);
        EXPECT_EQ(int(zone.range[0]), c.velocities[0]);
        EXPECT_EQ(int(zone.range[1]), c.velocities[1]);
        if (c.note > 0) // a note to play at a pitch that can be measured
            instrument.expectPitch(c.note, kRate / kUserPeriod * std::exp2((c.note - 60) / 12.0), "the zone plays its keys");
    }
}

TEST(SamplePresetPlayback, UserWavetableLoadsItsCyclesAndPlays)
{
    Instrument instrument;
    auto& e = *instrument.engine;
    // Eight cycles of 256 frames; the zone's loop is the last cycle.
    makeUserSample("&Wave", 256, 8 * 256, 7 * 256);
    instrument.loadPreset(kOscWavetable, "User Samples/&Wave");
    const auto& slot = e.oscillators[0];
    ASSERT_EQ(slot.loadStatus.load(), 0);
    ASSERT_NE(slot.wavetableMain, nullptr);
    EXPECT_NE(slot.wavetableMain->getWavetable(), nullptr);
    instrument.expectPitch(69, 440.0, "A above middle C");
}

TEST(SamplePresetPlayback, SampleEditorAuditionIsMixedIntoTheOutput)
{
    Instrument instrument;
    auto& e = *instrument.engine;
    const auto file = makeUserSample("Listen", kUserPeriod, 70 * 600, 70 * 100);
    instrument.loadPreset(kOscSample, "User Samples/Listen");
    auto& model = e.getSampleEditor();
    model.setFile(file);
    ASSERT_EQ(model.load(true), UserSampleFile::Status::ok);
    model.auditionZone(model.getZone(0, 0));
    ASSERT_TRUE(model.isAuditioning(model.getZone(0, 0)));

    auto count = [&](bool active)
    {
        e.sampleEditorActive = active;
        std::vector<float> left;
        long allocations = 0;
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            AllocationCounter counter;
            instrument.processor->processBlock(buffer, midi);
            allocations += counter.count;
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        EXPECT_EQ(allocations, 0);
        return left;
    };
    EXPECT_EQ(TestAudio::peak(count(false).data(), 40 * kBlock), 0.0f) << "only while the editor is active";
    const auto heard = count(true);
    ASSERT_GT(TestAudio::peak(heard.data(), int(heard.size())), 0.01f);
    const double f = TestAudio::peakFrequency(heard.data() + 1024, 16384, kRate);
    EXPECT_NEAR(f / (kRate / kUserPeriod), 1.0, 0.01) << "sounds at " << f << " Hz";
    model.stopAudition();
    e.sampleEditorActive = false;
}

// Sources at rates no sample container holds, as game and sampler material below 8 kHz and recordings above
// 192 kHz have them, are held resampled to one: imported as "orvel init --user-sample" imports them they play
// at their pitch, and so does a sample made from one before, whose zone counts the file's own frames at its rate.
TEST(SamplePresetPlayback, UserSamplesOfSourcesAtRatesNoContainerHoldsPlayAtTheirPitch)
{
    Instrument instrument;
    auto& e = *instrument.engine;
    const auto sources = test::scratchFolder("rate-user-samples");
    juce::WavAudioFormat wav;
    auto& model = e.getSampleEditor();
    for (const int rate : {5512, 6000, 352800, 384000})
    {
        SCOPED_TRACE(rate);
        // Two seconds of 440 Hz, whose name gives its root key.
        const auto file = sources.getChildFile("Sine " + juce::String(rate) + " A4.wav");
        ASSERT_TRUE(test::writeAudioFile(file, wav, 1, 2 * rate, rate, {}, [rate](int, int i) {
            return float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
        }));
        model.clear();
        const auto made = UserSampleImport::importOnThisThread(model, {file}, -1, false, {});
        ASSERT_TRUE(made.result.wasOk()) << made.result.getErrorMessage();
        model.clear();
        instrument.loadPreset(kOscSample, made.name.toRawUTF8());
        ASSERT_EQ(e.oscillators[0].loadStatus.load(), 0);
        instrument.expectPitch(69, 440.0, "imported, at its root key");
        instrument.expectPitch(81, 880.0, "an octave up");
    }
    for (const int rate : {6000, 384000})
    {
        SCOPED_TRACE(rate);
        // 300 Hz, whole periods in the loop.
        const int period = rate / 300;
        const auto name = "Earlier " + juce::String(rate);
        test::makeLoopingUserSample(name, period, period * 600, period * 100, rate);
        instrument.loadPreset(kOscSample, ("User Samples/" + name).toRawUTF8());
        ASSERT_EQ(e.oscillators[0].loadStatus.load(), 0);
        instrument.expectPitch(60, 300.0, "made before, at its root key");
    }
}

// Recordings of an hour and more, imported as user samples the way "orvel init --user-sample" imports them and
// played through the processor from their start and from their end: 2^27 + 4,096 frames (50.7 minutes at
// 44.1 kHz) one-shot, and 2^28 frames, the longest a sample may be, looped over all of it. The first second
// holds 441 Hz, the last 630 Hz, all between is silence, so each second is heard where it lies or not at all.
// Written as FLAC of a megabyte or so; one frame more than 2^28 is refused at the import, with the reason.
TEST(SamplePresetPlayback, UserSamplesOfAnHourAndMorePlayTheirFirstAndLastSecond)
{
    constexpr int kFirstPeriod = 100, kLastPeriod = 70, kSecond = int(kRate);
    Instrument instrument;
    auto& e = *instrument.engine;
    const auto sources = test::scratchFolder("long-user-samples");
    const auto import = [&](const juce::String& name, std::int64_t frames, bool loop) -> juce::String
    {
        test::FlacSpec spec;
        spec.frames = frames;
        spec.sample = [frames](int, std::int64_t i)
        {
            const int period = i < kSecond ? kFirstPeriod : i >= frames - kSecond ? kLastPeriod : 0;
            return std::int16_t(period == 0 ? 0.0 : 16384.0 * sine(period, int(i % period)));
        };
        const auto flac = sources.getChildFile(name + ".flac");
        EXPECT_TRUE(test::writeFlac(flac, spec));
        auto& model = e.getSampleEditor();
        model.clear();
        auto& options = model.getImport();
        options.sliceMode = options.loopMode = options.normalize = options.detectRoot = 0;
        const auto made = UserSampleImport::importOnThisThread(model, {flac}, 60, false, {});
        flac.deleteFile();
        if (made.result.failed()) return "failed: " + made.result.getErrorMessage();
        if (loop)
        {
            model.getZone(0, 0).loopOn = 1;
            model.getZone(0, 0).loopStart = 0;
            model.save();
        }
        model.clear(); // its sources are let go before the slot reads them again
        return made.name;
    };
    // The left channel of a note at the root key started `startPercent` into the sample, for `seconds`.
    const auto play = [&](int startPercent, double seconds)
    {
        e.preset.osc[0].phaseMode = 2;
        e.preset.osc[0].phaseMin = i8(startPercent);
        std::vector<float> left;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < int(seconds * kRate) / kBlock; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
            buffer.clear();
            instrument.processor->processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        instrument.processor->processBlock(buffer, off);
        instrument.render(100);
        return left;
    };
    // The pitch of the second from `from` on (less its edges), or 0 when it is silent.
    const auto pitchAt = [](const std::vector<float>& x, std::int64_t from)
    {
        const int start = int(from) + 2000, n = 16384;
        if (start < 0 || start + n > int(x.size()) || TestAudio::rms(x.data() + start, n) < 1.0e-3) return 0.0;
        return TestAudio::peakFrequency(x.data() + start, n, kRate);
    };
    // Silent: the chain's effects ring on for a while after the sample's last frame (settle), below -60 dB.
    constexpr std::int64_t kSettle = 4410;
    const auto silentBetween = [](const std::vector<float>& x, std::int64_t from, std::int64_t to)
    { return TestAudio::peak(x.data() + from, int(to - from)) < 1.0e-3f; };
    // Sounding right up to `to`.
    const auto soundsUntil = [](const std::vector<float>& x, std::int64_t to)
    { return TestAudio::rms(x.data() + to - 4410, 4310) > 0.01; };
    const double first = kRate / kFirstPeriod, last = kRate / kLastPeriod;

    {
        SCOPED_TRACE("2^27 + 4,096 frames, one-shot");
        constexpr std::int64_t kFrames = (std::int64_t(1) << 27) + 4096;
        const auto name = import("Long", kFrames, false);
        ASSERT_TRUE(name.startsWith("User Samples/")) << name;
        instrument.loadPreset(kOscSample, name.toRawUTF8());
        ASSERT_EQ(e.oscillators[0].loadStatus.load(), 0);
        ASSERT_EQ(e.oscillators[0].zones[0].length, kFrames);
        const auto opening = play(0, 2.0);
        EXPECT_NEAR(pitchAt(opening, 0) / first, 1.0, 0.01);
        EXPECT_TRUE(soundsUntil(opening, kSecond));
        EXPECT_TRUE(silentBetween(opening, kSecond + kSettle, std::int64_t(opening.size())));
        // From 99 %: silence up to the last second, the last second, then the voice has ended.
        const auto end = kFrames - std::int64_t(double(kFrames) * double(0.99f));
        const auto closing = play(99, double(end) / kRate + 1.0);
        EXPECT_TRUE(silentBetween(closing, 0, end - kSecond - 100));
        EXPECT_NEAR(pitchAt(closing, end - kSecond) / last, 1.0, 0.01);
        EXPECT_TRUE(soundsUntil(closing, end));
        EXPECT_TRUE(silentBetween(closing, end + kSettle, std::int64_t(closing.size())));
    }
    {
        SCOPED_TRACE("2^28 frames, looped over all of them");
        constexpr std::int64_t kFrames = std::int64_t(1) << 28;
        const auto name = import("Longest", kFrames, true);
        ASSERT_TRUE(name.startsWith("User Samples/")) << name;
        instrument.loadPreset(kOscSample, name.toRawUTF8());
        ASSERT_EQ(e.oscillators[0].loadStatus.load(), 0);
        ASSERT_TRUE(e.oscillators[0].zones[0].loops());
        // The last second, then the loop's start again.
        const auto end = kFrames - std::int64_t(double(kFrames) * double(0.99f));
        const auto wrapped = play(99, double(end) / kRate + 1.5);
        EXPECT_TRUE(silentBetween(wrapped, 0, end - kSecond - 100));
        EXPECT_NEAR(pitchAt(wrapped, end - kSecond) / last, 1.0, 0.01);
        EXPECT_TRUE(soundsUntil(wrapped, end));
        EXPECT_NEAR(pitchAt(wrapped, end) / first, 1.0, 0.01);
    }
    const auto refused = import("Too long", (std::int64_t(1) << 28) + 1, false);
    EXPECT_TRUE(refused.contains("Too long.flac is too long for a sample: it has 268435457 frames")) << refused;
}
