/*
 * Exercises the sample editor's engine: its file and listeners, the source audio it holds, zones
 * and key ranges, MIDI export and reslicing. Most tests work on a fixture that pairs an engine
 * with a folder and a WAV file in it. They change the engine's records directly, call an operation
 * and then read the records or the written files back. The last test measures tone levels in the
 * audio held for a source at a high rate.
 */
#include "UserSampleTestSupport.h"

#include <gtest/gtest.h>
#include <samplerate.h>

#include <cmath>
#include <vector>

using namespace Tarq;
using namespace Tarq::test;

namespace
{
// The file is read from the engine during the call, so seen shows what a listener finds when it
// reacts at once, not what the engine holds later.
struct CountingListener : SampleEditorEngine::Listener
{
    void fileChanged(SampleEditorEngine& e) override
    {
        ++calls;
        seen = e.getFile();
    }
    int calls = 0;
    juce::File seen;
};
} // namespace

TEST(SampleEditorEngine, SetFileAndClearTellListenersAndNameTheSample)
{
    auto engine = makeEngine();
    CountingListener listener;
    engine->addListener(&listener);
    // A null listener has to be tolerated, as the following setFile notifies whatever is
    // registered.
    engine->addListener(nullptr);
    const auto file = Paths::cacheFolder().getChildFile("Keys/Bass/Bass.sample");
    engine->setFile(file);
    // Setting the file that is already set is no change, so the count stays at 1.
    engine->setFile(file);
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ(file, listener.seen);
    // The name is the path of the sample's folder below the cache folder, without the repeated
    // file name.
    EXPECT_EQ("Keys/Bass", engine->getSampleName());
    // A value other than zero, so that the check after clear shows the properties being reset.
    engine->getProps().currentZone = 7;
    engine->clear();
    EXPECT_FALSE(engine->hasFile());
    EXPECT_EQ("", engine->getSampleName());
    EXPECT_EQ(2, listener.calls) << "views drop the old sample's audio when it is cleared";
    EXPECT_EQ(juce::File(), listener.seen);
    EXPECT_EQ(0, engine->getProps().currentZone);
    // The listener is declared after the engine and so is destroyed first. It has to be taken off
    // the list before that.
    engine->removeListener(&listener);
}

TEST(SampleEditorEngine, SourcesNormaliseByTheLastZoneAndStayInsideTheFolder)
{
    UserSampleFixture f("Norm");
    const auto name = f.wav.getFileName();
    auto* plain = f.engine->getSourceBuffer(name);
    ASSERT_NE(nullptr, plain);
    EXPECT_NEAR(0.5f, plain->getMagnitude(0, plain->getNumSamples()), 0.01f);
    EXPECT_EQ(44100, f.engine->getSourceInfo(name).sampleRate);
    // A source that was never read is told apart by its rate of 0.
    EXPECT_EQ(0, f.engine->getSourceInfo("never.wav").sampleRate);

    // The engine is emptied and given its file again, so the second request does not build on the
    // first one's state.
    f.engine->clear();
    f.engine->setFile(f.folder.getChildFile("Norm.sample"));
    f.engine->getZone(0, 0).setSourceName(name);
    f.engine->getZone(0, 0).normalize = 0;
    // Two zones name the same source with opposite settings. The later one, in variation 3,
    // decides: the peak goes from 0.5 to full scale for both.
    f.engine->getZone(3, 5).setSourceName(name);
    f.engine->getZone(3, 5).normalize = 1;
    auto* normalised = f.engine->getSourceBuffer(name);
    ASSERT_NE(nullptr, normalised);
    EXPECT_NEAR(1.0f, normalised->getMagnitude(0, normalised->getNumSamples()), 0.001f);

    // A copy outside the folder must not be reachable through a stored name.
    f.wav.copyFileTo(f.folder.getParentDirectory().getChildFile("outside.wav"));
    // The names try a plain parent step, a path that enters a folder and leaves it again, an
    // absolute path and the home shorthand.
    for (const char* bad : {"../outside.wav", "../Norm/../outside.wav", "/etc/passwd", "~/outside.wav"})
        EXPECT_EQ(nullptr, f.engine->getSourceBuffer(bad)) << bad;
    EXPECT_EQ(1, f.engine->getSourceFiles().size());
}

TEST(SampleEditorEngine, KeyRangesSplitBetweenEnabledRoots)
{
    struct Case
    {
        std::vector<int> roots;
        std::vector<bool> enabled;
        std::vector<std::pair<int, int>> ranges; // in root order after sorting
    };
    // A border lies midway between neighbouring roots: 48 and 60 meet at 54, so the lower zone
    // ends at 53. At an odd distance the lower zone gets the extra key, so 60 and 65 split into 62
    // and 63. Equal roots have no middle, and the first ends on the root itself. Disabled zones
    // move behind the enabled ones and cover the whole keyboard.
    const Case cases[] = {
        {{72, 48, 60, 30}, {true, true, true, false}, {{0, 53}, {54, 65}, {66, 127}, {0, 127}}},
        {{60, 64}, {true, true}, {{0, 61}, {62, 127}}},
        {{60, 65}, {true, true}, {{0, 62}, {63, 127}}},
        {{60, 60}, {true, true}, {{0, 60}, {61, 127}}},
        {{40}, {false}, {{0, 127}}},
    };
    for (const auto& c : cases)
    {
        VARIATION_PROP_PRESET prop{};
        SAMPLE_PRESET zones[8];
        for (std::size_t i = 0; i < c.roots.size(); ++i)
        {
            UserSampleRecords::setEmptyZone(zones[i]);
            zones[i].rootKey = c.roots[i];
            zones[i].enabled = c.enabled[i] ? 1 : 0;
            // The narrow range is a mark: a zone the update passes over would still show 50 and
            // 51.
            zones[i].lowKey = 50;
            zones[i].highKey = 51;
        }
        prop.zoneCount = u16(c.roots.size());
        SampleEditorEngine::updateKeyRanges(prop, zones);
        for (std::size_t i = 0; i < c.ranges.size(); ++i)
        {
            EXPECT_EQ(c.ranges[i].first, zones[i].lowKey) << i;
            EXPECT_EQ(c.ranges[i].second, zones[i].highKey) << i;
        }
    }
}

TEST(SampleEditorEngine, RootChoiceRemovalCrossfadeLimitAndZoneCheck)
{
    UserSampleFixture f("Edit");
    // Without a wish the engine looks downwards from 126 for a root that is not taken, so after
    // 126 and 125 it offers 124. A wish of -1 comes back as it is.
    EXPECT_EQ(126, f.engine->chooseRootKey(std::nullopt));
    EXPECT_EQ(-1, f.engine->chooseRootKey(-1));
    f.addZone(0, 126);
    f.addZone(0, 125);
    EXPECT_EQ(124, f.engine->chooseRootKey(std::nullopt));

    f.addZone(0, 60);
    // The zones were added as 126, 125, 60. This call sorts them by root, so that index 0 below
    // means key 60.
    f.engine->updateKeyRanges(0);
    // Zones sorted 60, 125, 126: removing the first moves the last into its place, then re-sorts.
    f.engine->removeZone(0, 0);
    ASSERT_EQ(2, f.engine->getVariation(0).prop.zoneCount);
    EXPECT_EQ(125, f.engine->getZone(0, 0).rootKey);
    EXPECT_EQ(126, f.engine->getZone(0, 1).rootKey);

    // Variation 2 is the last of the three, so removing its one zone also takes the variation
    // away.
    f.engine->getProps().variationCount = 3;
    f.addZone(2, 50);
    f.engine->removeZone(2, 0);
    EXPECT_EQ(2, f.engine->getProps().variationCount);
    f.engine->removeZone(2, 0); // nothing there: nothing happens

    SAMPLE_PRESET z = f.engine->getZone(0, 0);
    z.start = 0;
    z.loopStart = 100000;
    z.end = 300000;
    // The loop start has 100000 samples before it and the loop is 200000 long, so the limit is the
    // cap of 88200, two seconds at 44100 Hz. With the loop start at 1000, the 1000 samples before
    // it are the limit.
    EXPECT_EQ(88200, f.engine->getMaxLoopCrossfade(z));
    z.loopStart = 1000;
    EXPECT_EQ(1000, f.engine->getMaxLoopCrossfade(z));

    for (int i = 0; i < 3; ++i)
        f.addZone(4, 60);
    // Three enabled zones on one root count as two duplicates, as the first is not one. The
    // disabled fourth does not count.
    f.addZone(4, 60).enabled = 0;
    const auto check = f.engine->checkZones(4);
    EXPECT_TRUE(check.duplicateRoots);
    EXPECT_EQ(2u, check.duplicates);
    EXPECT_FALSE(check.tooManyZones);
    f.engine->getVariation(5).prop.zoneCount = 129;
    EXPECT_TRUE(f.engine->checkZones(SampleEditorEngine::kAllVariations).tooManyZones);
}

TEST(SampleEditorEngine, MidiExportPlaysEveryStepAndEndsForAnyStep)
{
    UserSampleFixture f("Midi");
    struct Case
    {
        i8 first, last;
        u8 step;
        int notes, lastKey;
        double lastOn, end;
    };
    // Notes start 768 ticks apart, and the track ends 768 after the last start. From 36 to 96 in
    // steps of 6 there are 11 notes, so the last starts at 7680 and the end is 8448. In steps of
    // 12 the key after 120 would be 132, which is past the last key and does not fit the i8 that
    // holds the keys.
    const Case cases[] = {
        {36, 96, 6, 11, 96, 7680, 8448},
        {36, 127, 12, 8, 120, 5376, 6144},
        {120, 127, 0, 8, 127, 5376, 6144}, // a stored step of 0 is taken as 1
    };
    for (const auto& c : cases)
    {
        auto& m = f.engine->getMidiExport();
        m = {c.first, c.last, 4, 4, c.step, 64};
        const auto file = f.folder.getChildFile("out/export.mid");
        ASSERT_TRUE(f.engine->exportMidi(file));
        juce::FileInputStream in(file);
        juce::MidiFile midi;
        ASSERT_TRUE(midi.readFrom(in));
        ASSERT_EQ(1, midi.getNumTracks());
        const auto* track = midi.getTrack(0);
        int notes = 0, lastKey = -1;
        double lastOn = -1, end = -1;
        for (const auto* e : *track)
        {
            if (e->message.isNoteOn())
            {
                ++notes;
                // The events come in time order, so the values left after the loop belong to the
                // last note.
                lastKey = e->message.getNoteNumber();
                lastOn = e->message.getTimeStamp();
            }
            if (e->message.isEndOfTrackMetaEvent()) end = e->message.getTimeStamp();
        }
        EXPECT_EQ(c.notes, notes);
        EXPECT_EQ(c.lastKey, lastKey);
        EXPECT_EQ(c.lastOn, lastOn);
        EXPECT_EQ(c.end, end);
    }
    // A target that cannot be written (its folder is a file) is reported, not taken for written.
    const auto blocker = f.folder.getChildFile("blocked");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    EXPECT_FALSE(f.engine->exportMidi(blocker.getChildFile("export.mid")));
    // The failed export must also leave the file in the way as it was.
    EXPECT_EQ(blocker.loadFileAsString(), "not a folder");
}

TEST(SampleEditorEngine, AddZoneAndWavetableSourceFillTheNextRecord)
{
    UserSampleFixture f("Zones", 2, 8192);
    f.engine->getImport().loopMode = 0;
    f.engine->addZone(f.wav.getFileName(), 100, 4100);
    // A source that does not exist adds no zone, so the count below stays at 1.
    f.engine->addZone("missing.wav", 0, 100);
    ASSERT_EQ(1, f.engine->getVariation(0).prop.zoneCount);
    const auto& z = f.engine->getZone(0, 0);
    EXPECT_EQ(100, z.start);
    EXPECT_EQ(4100, z.end);
    // The loop start is put in the middle of the zone, 100 + 4000 / 2, although the loop itself is
    // off.
    EXPECT_EQ(2100, z.loopStart);
    EXPECT_EQ(0, z.loopOn);
    EXPECT_TRUE(juce::String(z.displayName).startsWith("Zones.wav "));

    auto wt = makeEngine();
    // This engine has no file yet and takes one from the source: same folder, same base name. The
    // loop covers the last 1024 samples, from 7168 to the end.
    wt->addWavetableSource(f.wav);
    ASSERT_EQ(1, wt->getVariation(0).prop.zoneCount);
    EXPECT_EQ(f.folder.getChildFile("Zones.sample"), wt->getFile());
    EXPECT_EQ(8192 - 1024, wt->getZone(0, 0).loopStart);
    EXPECT_EQ(1, wt->getZone(0, 0).loopOn);
}

// Four hits in a loop become four zones rooted 36..39 from the import's first root; zones of another file and
// the same file's zones in another variation stay; a source that cannot be read leaves its zones removed.
TEST(SampleEditorEngine, ResliceByBeatsReplacesTheSourcesZonesWithOnePerHit)
{
    UserSampleFixture f("Loop");
    juce::WavAudioFormat format;
    // The fixed seed gives the same noise on each run, so the onsets found do not vary.
    juce::Random noise(7);
    writeAudioFile(f.wav, format, 1, 44100, 44100.0, {}, [&noise](int, int i)
                   {
                       // A hit starts every 11025 samples and lasts 3000 of them, followed by
                       // silence. Four fit into the 44100 samples.
                       const int t = i % 11025;
                       return t < 3000 ? 0.8f * std::exp(-float(t) / 400.0f) * (noise.nextFloat() * 2.0f - 1.0f) : 0.0f;
                   });
    const auto other = f.folder.getChildFile("Other.wav");
    writeAudioFile(other, format, 1, 4410, 44100.0, {}, [](int, int i) { return 0.5f * std::sin(i * 0.06f); });
    auto& im = f.engine->getImport();
    im.firstRoot = 36;
    // With a step of 0 the roots still rise by one key from slice to slice, as the checks for 36 +
    // k show.
    im.rootStep = 0;
    im.beatSensitivity = 50.0f;
    f.addZone(0, 60);
    auto& kept = f.engine->getVariation(0).zones[1];
    kept.setSourceName("Other.wav");
    kept.start = 0;
    kept.end = 4410;
    kept.rootKey = 72;
    kept.enabled = 1;
    // Zone 1 was filled in by hand, so the count has to be raised for the engine to see it.
    f.engine->getVariation(0).prop.zoneCount = 2;
    f.addZone(1, 60);

    f.engine->resliceByBeats(0, 0);
    auto& v = f.engine->getVariation(0);
    std::vector<std::pair<int, int>> slices; // start, root
    int others = 0;
    for (int z = 0; z < v.prop.zoneCount; ++z)
    {
        const auto& zone = v.zones[z];
        if (zone.getSourceName() == "Other.wav") ++others;
        else slices.emplace_back(zone.start, zone.rootKey);
    }
    EXPECT_EQ(others, 1);
    // The order of the zones after slicing is not part of the test, so they are sorted by start
    // before they are compared with the hits.
    std::sort(slices.begin(), slices.end());
    ASSERT_EQ(slices.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(slices[size_t(k)].first, 11025 * k, 512) << k;
        EXPECT_EQ(slices[size_t(k)].second, 36 + k) << k;
    }
    EXPECT_EQ(f.engine->getVariation(1).prop.zoneCount, 1) << "another variation keeps its zone";

    f.wav.replaceWithText("no longer audio");
    // The first engine has already read the audio of Loop.wav. A second one loads the saved
    // records and has to open the file, which is now text.
    auto reread = makeEngine();
    reread->setFile(f.engine->getFile());
    ASSERT_TRUE(f.engine->save());
    reread->load(false);
    // Zone order is not assumed after loading, so the first zone of the sliced source is looked up
    // by name.
    int first = 0;
    while (reread->getZone(0, first).getSourceName() != "Loop.wav") ++first;
    reread->resliceByBeats(0, first);
    EXPECT_EQ(reread->getVariation(0).prop.zoneCount, 1) << "only the other file's zone is left";
}

// A source recorded at 384 kHz is held at 192 kHz as the medium sinc converter held it, in half-band steps:
// tones in the band keep their level within 0.001 dB of both the file's and the converter's, and tones above the
// held rate's Nyquist frequency fold back at least 110 dB down. Measured on what the zones cut from.
TEST(SampleEditorEngine, SourcesAt384kHzAreHeldAt192kHzWithTheBandKeptAndNoFoldBack)
{
    UserSampleFixture f("High");
    // Six tones of 0.1 add up to 0.6 at most, so nothing clips.
    constexpr double kRate = 384000.0, kHeld = 192000.0, kAmplitude = 0.1;
    const double inBand[] = {1000.0, 10000.0, 20000.0, 60000.0};
    const double above[] = {150000.0, 175000.0}; // fold back to 42 and 17 kHz
    const int frames = int(kRate);
    const auto tone = [&](int i)
    {
        double v = 0.0;
        for (const double hz : inBand) v += kAmplitude * std::sin(2.0 * M_PI * hz * i / kRate);
        for (const double hz : above) v += kAmplitude * std::sin(2.0 * M_PI * hz * i / kRate + 0.3);
        return float(v);
    };
    const auto file = f.folder.getChildFile("High 384.wav");
    {
        // The writer takes over the released stream. The block ends its life here, which completes
        // the file before the engine opens it.
        juce::WavAudioFormat wav; // 32-bit floats: nothing of the file's own rounding in the measure
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(file.createOutputStream().release(), kRate, 1, 32, {}, 0));
        ASSERT_NE(nullptr, writer);
        juce::AudioBuffer<float> audio(1, frames);
        for (int i = 0; i < frames; ++i) audio.setSample(0, i, tone(i));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, frames));
    }
    f.engine->getZone(0, 0).setSourceName(file.getFileName());
    // Normalising would change the level of the tones, so it is switched off before the source is
    // first requested.
    f.engine->getZone(0, 0).normalize = 0;
    const auto* held = f.engine->getSourceBuffer(file.getFileName());
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(int(kHeld), f.engine->getSourceInfo(file.getFileName()).sampleRate);
    // Fatal, because the measurement below indexes the buffer on the assumption of one second at
    // the held rate.
    ASSERT_EQ(frames / 2, held->getNumSamples());

    // The same tones through the converter the source was held with before.
    std::vector<float> in(static_cast<size_t>(frames)), out(static_cast<size_t>(frames / 2));
    for (int i = 0; i < frames; ++i) in[size_t(i)] = tone(i);
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = frames;
    data.data_out = out.data();
    data.output_frames = frames / 2;
    data.src_ratio = 0.5;
    ASSERT_EQ(0, src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1));

    // Each tone's amplitude over the middle of the second, through a four-term Blackman-Harris window.
    const auto level = [&](const float* x, double hz)
    {
        constexpr int kLength = 65536;
        // Centres the window: it starts at 96000 - 32768 = 63232 of 192000 samples, away from the
        // converter's settling at both ends.
        const int from = frames / 4 - kLength / 2;
        double re = 0.0, im = 0.0, gain = 0.0;
        for (int n = 0; n < kLength; ++n)
        {
            const double p = 2.0 * M_PI * n / (kLength - 1);
            const double w = 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
            const double a = 2.0 * M_PI * hz * (from + n) / kHeld;
            // Correlates the windowed signal with a cosine and a sine at the tone's frequency.
            // Using both makes the result independent of phase, as the tones above the band start
            // at 0.3.
            re += w * x[from + n] * std::cos(a);
            im -= w * x[from + n] * std::sin(a);
            gain += w;
        }
        // Twice the magnitude divided by the window's sum is the tone's amplitude. Relative to
        // kAmplitude an unchanged tone gives 0 dB.
        return 20.0 * std::log10(2.0 * std::sqrt(re * re + im * im) / gain / kAmplitude);
    };
    for (const double hz : inBand)
    {
        SCOPED_TRACE(hz);
        EXPECT_NEAR(0.0, level(held->getReadPointer(0), hz), 0.001);
        EXPECT_NEAR(level(out.data(), hz), level(held->getReadPointer(0), hz), 0.001);
    }
    for (const double hz : above)
    {
        SCOPED_TRACE(hz);
        // A tone above half the held rate would appear mirrored, so it is looked for at 192000
        // less its frequency.
        EXPECT_LT(level(held->getReadPointer(0), kHeld - hz), -110.0);
    }
}
