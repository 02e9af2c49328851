// SF2 and SFZ instruments imported into the engine as the import dialog's completion does it, then played
// through the processor and measured: pitch in cents, which sample each key plays, channels and level.
#include "UserSampleTestSupport.h"
#include "content/samples/InstrumentImport.h"
#include "content/samples/SampleSlotAudio.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/AudioMeasure.h"
#include "support/Sf2Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <sys/stat.h>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 441;

double cents(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}

// A processor on a home of its own; instruments are imported into its sound and played a note at a time.
struct ImportedSound
{
    UserSampleHome home;
    juce::File source;
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();

    explicit ImportedSound(const juce::String& name) : home(name), source(scratchFolder(name + "-src"))
    {
        processor->setRateAndBufferSizeDetails(kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
    }

    bool import(const juce::File& file, int instrument = 0, juce::StringArray* leftOut = nullptr)
    {
        OSInstrumentTarget target(os);
        return InstrumentImport::importInstrument(target, file, "User Samples", instrument, nullptr, leftOut);
    }

    // Holds the note for `seconds`, then lets it go; both channels of the held part after the first 0.1 s.
    juce::AudioBuffer<float> play(int note, float velocity = 1.0f, double seconds = 0.5)
    {
        const int held = int(seconds * kRate / kBlock), skip = int(0.1 * kRate / kBlock);
        juce::AudioBuffer<float> out(2, (held - skip) * kBlock), block(2, kBlock);
        for (int b = 0; b < held + 100; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), 0);
            if (b == held) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            block.clear();
            processor->processBlock(block, midi);
            if (b >= skip && b < held)
                for (int c = 0; c < 2; ++c)
                    out.copyFrom(c, (b - skip) * kBlock, block, c, 0, kBlock);
        }
        return out;
    }

    double pitchOf(int note, int channel = 0)
    {
        const auto out = play(note);
        return TestAudio::zeroCrossingFrequency(out.getReadPointer(channel), out.getNumSamples(), kRate);
    }

    // The left channel from the note-on: held for `held` seconds (to a whole block), then `tail` seconds after.
    std::vector<float> render(int note, double held, double tail, float velocity = 1.0f)
    {
        const int heldBlocks = int(std::lround(held * kRate / kBlock)), blocks = heldBlocks + int(tail * kRate / kBlock) + 1;
        std::vector<float> out;
        juce::AudioBuffer<float> block(2, kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, velocity), 0);
            if (b == heldBlocks) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            block.clear();
            processor->processBlock(block, midi);
            out.insert(out.end(), block.getReadPointer(0), block.getReadPointer(0) + kBlock);
        }
        return out;
    }
};

// The level over time of a rendered 441 Hz sine, in dB: the RMS of the two periods around each half millisecond.
struct LevelCurve
{
    static constexpr int kHop = 22, kHalfWindow = 100;
    std::vector<double> db;

    explicit LevelCurve(const std::vector<float>& x)
    {
        for (int at = kHalfWindow; at + kHalfWindow <= int(x.size()); at += kHop)
            db.push_back(TestAudio::toDb(TestAudio::rms(x.data() + at - kHalfWindow, 2 * kHalfWindow)));
    }
    static double secondsOf(std::size_t i) { return double(kHalfWindow + int(i) * kHop) / kRate; }
    std::size_t indexOf(double seconds) const
    {
        const double i = (seconds * kRate - kHalfWindow) / kHop;
        return std::min(db.size() - 1, std::size_t(std::max(0.0, std::round(i))));
    }
    double at(double seconds) const { return db[indexOf(seconds)]; }
    // Seconds after `from` until the level, once above `level`, first falls to it; -1 when it never does.
    double timeTo(double level, double from) const
    {
        std::size_t i = indexOf(from);
        while (i < db.size() && db[i] <= level)
            ++i;
        for (; i < db.size(); ++i)
            if (db[i] <= level) return secondsOf(i) - from;
        return -1.0;
    }
};

// Sines of a whole number of periods, so a loop over all of them is seamless.
std::function<float(int, int)> sine(double period)
{
    return [period](int, int i) { return float(0.75 * std::sin(2.0 * juce::MathConstants<double>::pi * i / period)); };
}

juce::File writeWav(const juce::File& file, int frames, double period)
{
    juce::WavAudioFormat format;
    writeAudioFile(file, format, 1, frames, kRate, {}, sine(period));
    return file;
}

// The amplitude of the part of x at frequency f.
double toneLevel(const float* x, int n, double f)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * f * i / kRate;
        re += x[i] * std::cos(w);
        im += x[i] * std::sin(w);
    }
    return 2.0 * std::sqrt(re * re + im * im) / n;
}

// Left and right amplitudes of a SoundFont pan (-500..500) at equal power, as the format's synthesisers play it.
std::pair<double, double> panGains(int pan)
{
    const double theta = (0.5 + pan / 1000.0) * juce::MathConstants<double>::halfPi;
    return {std::cos(theta), std::sin(theta)};
}

// One looping sine sample of the given period over a second, as a font's sample.
Sf2Writer::Sample fontSine(double period, u32 frames = 44100)
{
    Sf2Writer::Sample s;
    s.frames = frames;
    s.frame = Sf2Writer::sine(period);
    s.loopStart = 0;
    s.loopEnd = frames;
    return s;
}

// A font of one preset over one instrument.
Sf2Writer oneInstrument(std::vector<Sf2Writer::Sample> samples, std::vector<Sf2Writer::Generators> zones,
                        Sf2Writer::Generators presetZone = {})
{
    Sf2Writer font;
    font.samples = std::move(samples);
    font.instruments.push_back({"I", {}, std::move(zones)});
    presetZone.push_back({Sf2Writer::kInstrument, 0});
    font.presets.push_back({"P", 0, 0, {}, {presetZone}});
    return font;
}
} // namespace

// Tuning generators as a SoundFont synthesiser applies them at note-on, preset values added to the instrument's.
TEST(InstrumentImportPlayback, SoundFontPitchGeneratorsPlayAsTheFileSays)
{
    struct Case
    {
        const char* what;
        Sf2Writer::Generators instrument, preset;
        int correction, originalPitch, key;
        double cents;
    };
    const Case cases[] = {
        {"coarse -12 and fine +50", {{Sf2Writer::kCoarseTune, -12}, {Sf2Writer::kFineTune, 50}}, {}, 0, 60, 60, -1150},
        {"preset coarse adds to the instrument's", {{Sf2Writer::kCoarseTune, -12}}, {{Sf2Writer::kCoarseTune, 5}}, 0,
         60, 60, -700},
        {"the sample's pitch correction", {}, {{Sf2Writer::kFineTune, 10}}, -30, 60, 64, 380},
        {"overriding root key", {{Sf2Writer::kOverridingRootKey, 48}}, {}, 0, 60, 60, 1200},
        {"scale tuning of half a semitone per key", {{Sf2Writer::kScaleTuning, 50}}, {}, 0, 60, 72, 600},
        {"no scale tuning: every key plays one pitch", {{Sf2Writer::kScaleTuning, 0}, {Sf2Writer::kCoarseTune, 2}},
         {}, 0, 60, 40, 200},
        {"a sample without pitch plays as middle C", {}, {}, 0, 255, 62, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound("sf2-pitch");
        auto sample = fontSine(100.0);
        sample.correction = i8(c.correction);
        sample.originalPitch = u8(c.originalPitch);
        auto zone = c.instrument;
        zone.push_back({Sf2Writer::kSampleModes, 1});
        zone.push_back({Sf2Writer::kSampleId, 0});
        const auto file = sound.source.getChildFile("Tuned.sf2");
        ASSERT_TRUE(oneInstrument({sample}, {zone}, c.preset).writeTo(file));
        ASSERT_TRUE(sound.import(file));
        EXPECT_NEAR(c.cents, cents(sound.pitchOf(c.key), 441.0), 2.0);
    }
}

// Instruments whose zones all have envelopes of their own, more than the sound has layers, and kits of more zones
// than it has oscillators at one envelope each: every key and velocity the file covers sounds.
TEST(InstrumentImportPlayback, EveryKeyOfInstrumentsWithManyEnvelopesSounds)
{
    struct Case
    {
        const char* what;
        bool soundFont;
        int ranges, keysPerRange, firstKey;
        std::vector<std::pair<int, int>> velocities;
    };
    // A piano of 30 key ranges in three velocity layers whose decay shortens up the keyboard; a kit of 40 drums
    // in two velocity layers with 40 envelopes in no order of the keys.
    const std::vector<std::pair<int, int>> piano{{1, 63}, {64, 99}, {100, 127}}, kit{{1, 79}, {80, 127}};
    const Case cases[] = {{"SF2 piano", true, 30, 3, 21, piano},
                          {"SF2 kit", true, 40, 1, 35, kit},
                          {"SFZ piano", false, 30, 3, 21, piano},
                          {"SFZ kit", false, 40, 1, 35, kit}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound(c.soundFont ? "many-sf2" : "many-sfz");
        const bool isKit = c.keysPerRange == 1;
        // Each range's decay to silence: the piano's falls with the key, the kit's are shuffled.
        const auto decaySeconds = [&](int r) { return 0.5 * std::exp2((isKit ? (r * 17) % c.ranges : c.ranges - r) / 6.0); };
        juce::File file;
        if (c.soundFont)
        {
            std::vector<Sf2Writer::Sample> samples;
            std::vector<Sf2Writer::Generators> zones;
            for (int r = 0; r < c.ranges; ++r)
            {
                const int low = c.firstKey + r * c.keysPerRange, high = low + c.keysPerRange - 1;
                samples.push_back(fontSine(100.0, 4400));
                samples.back().originalPitch = u8(low);
                for (const auto& [lovel, hivel] : c.velocities)
                    zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(low, high)},
                                     {Sf2Writer::kVelRange, Sf2Writer::range(lovel, hivel)},
                                     {Sf2Writer::kDecayVolEnv, int(std::lround(1200.0 * std::log2(decaySeconds(r))))},
                                     {Sf2Writer::kSustainVolEnv, 1000},
                                     {Sf2Writer::kSampleModes, 1},
                                     {Sf2Writer::kSampleId, r}});
            }
            file = sound.source.getChildFile("Many.sf2");
            ASSERT_TRUE(oneInstrument(samples, zones).writeTo(file));
        }
        else
        {
            juce::String text;
            for (int r = 0; r < c.ranges; ++r)
            {
                const int low = c.firstKey + r * c.keysPerRange, high = low + c.keysPerRange - 1;
                writeWav(sound.source.getChildFile("r" + juce::String(r) + ".wav"), 4400, 100.0);
                for (const auto& [lovel, hivel] : c.velocities)
                    text << "<region> sample=r" << r << ".wav lokey=" << low << " hikey=" << high
                         << " lovel=" << lovel << " hivel=" << hivel << " pitch_keycenter=" << low
                         << " ampeg_sustain=0 ampeg_decay=" << juce::String(decaySeconds(r) * 0.9, 4)
                         << " loop_mode=loop_continuous loop_start=0 loop_end=4399\n";
            }
            file = sound.source.getChildFile("Many.sfz");
            file.replaceWithText(text);
        }
        juce::StringArray leftOut;
        ASSERT_TRUE(sound.import(file, 0, &leftOut));
        EXPECT_FALSE(leftOut.joinIntoString("\n").contains("left out")) << leftOut.joinIntoString("\n");

        std::vector<juce::String> silent;
        for (int key = c.firstKey; key < c.firstKey + c.ranges * c.keysPerRange; ++key)
            for (const auto& [lovel, hivel] : c.velocities)
            {
                const int velocity = (lovel + hivel) / 2;
                const auto out = sound.render(key, 0.03, 0.02, float(velocity) / 127.0f);
                if (TestAudio::rms(out.data(), int(0.03 * kRate)) < 1e-3)
                    silent.push_back(juce::String(key) + "/" + juce::String(velocity));
            }
        EXPECT_TRUE(silent.empty()) << silent.size() << " silent, the first key/velocity " << silent.front();
    }
}

// Key splits whose samples all claim one root: every key plays the sample the file gives it, every time.
TEST(InstrumentImportPlayback, KeySplitsSharingARootKeepTheirSamples)
{
    const double periods[] = {100.0, 70.0, 50.0}; // 441, 630 and 882 Hz
    const int splits[][2] = {{0, 47}, {48, 71}, {72, 127}};
    for (const bool soundFont : {true, false})
    {
        SCOPED_TRACE(soundFont ? "SF2" : "SFZ");
        ImportedSound sound(soundFont ? "split-sf2" : "split-sfz");
        juce::File file;
        if (soundFont)
        {
            std::vector<Sf2Writer::Sample> samples;
            std::vector<Sf2Writer::Generators> zones;
            for (int s = 0; s < 3; ++s)
            {
                samples.push_back(fontSine(periods[s]));
                zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(splits[s][0], splits[s][1])},
                                 {Sf2Writer::kSampleModes, 1},
                                 {Sf2Writer::kSampleId, s}});
            }
            file = sound.source.getChildFile("Splits.sf2");
            ASSERT_TRUE(oneInstrument(samples, zones).writeTo(file));
        }
        else
        {
            juce::String text;
            for (int s = 0; s < 3; ++s)
            {
                writeWav(sound.source.getChildFile("s" + juce::String(s) + ".wav"), 44100, periods[s]);
                text << "<region> sample=s" << s << ".wav lokey=" << splits[s][0] << " hikey=" << splits[s][1]
                     << " pitch_keycenter=60 loop_mode=loop_continuous loop_start=0 loop_end=44099\n";
            }
            file = sound.source.getChildFile("Splits.sfz");
            file.replaceWithText(text);
        }
        ASSERT_TRUE(sound.import(file));
        ASSERT_EQ(1, sound.os.currentPreset->layer(0).properties.enable);
        const auto slot = juce::String(sound.os.currentPreset->oscNames[0].name);
        const auto model = makeEngine();
        model->setFile(Samples::getUserSampleFile(slot));
        ASSERT_EQ(UserSampleFile::Status::ok, model->load(false));
        EXPECT_EQ(1, model->getProps().variationCount);
        ASSERT_EQ(3, model->getVariation(0).prop.zoneCount);

        for (const auto& [key, split] : std::vector<std::pair<int, int>>{{40, 0}, {47, 0}, {48, 1}, {60, 1}, {84, 2}})
            for (int again = 0; again < 2; ++again)
            {
                const double wanted = kRate / periods[split] * std::exp2((key - 60) / 12.0);
                EXPECT_NEAR(0.0, cents(sound.pitchOf(key), wanted), 2.0) << "key " << key;
            }
    }
}

// The left and right samples of a stereo pair become one stereo zone: each channel plays its own sample. So do
// a left and a right sample the file does not link when they are one recording (the same length, loop and
// envelope); of other lengths they stay two sounds.
TEST(InstrumentImportPlayback, StereoPairImportsAsOneStereoZone)
{
    struct Case
    {
        const char* what;
        u16 leftLink, rightLink;
        u32 rightFrames;
        int oscillators;
    };
    // The pair is found among many samples of the font, as in a real bank.
    constexpr u16 kFirst = 40;
    const Case cases[] = {{"linked", kFirst + 1, kFirst, 44100, 1},
                          {"unlinked, one recording", 0, 0, 44100, 1},
                          {"unlinked, of other lengths", 0, 0, 22050, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound("sf2-stereo");
        std::vector<Sf2Writer::Sample> samples(kFirst, fontSine(100.0, 64));
        auto left = fontSine(100.0), right = fontSine(70.0, c.rightFrames);
        left.type = Sf2Writer::kLeft, left.link = c.leftLink;
        right.type = Sf2Writer::kRight, right.link = c.rightLink;
        samples.push_back(left);
        samples.push_back(right);
        const auto file = sound.source.getChildFile("Stereo.sf2");
        ASSERT_TRUE(oneInstrument(samples,
                                  {{{Sf2Writer::kPan, -500}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, kFirst}},
                                   {{Sf2Writer::kPan, 500}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, kFirst + 1}}})
                        .writeTo(file));
        ASSERT_TRUE(sound.import(file));

        int oscillators = 0;
        for (int slot = 0; slot < 64; ++slot)
            oscillators += sound.os.currentPreset->layer(0).sourceOsc.oscillators[slot];
        EXPECT_EQ(c.oscillators, oscillators);
        if (c.oscillators != 1) continue;
        EXPECT_EQ(0, sound.os.currentPreset->layer(0).amp.pan) << "the pair sits in the middle";
        const auto model = makeEngine();
        model->setFile(Samples::getUserSampleFile(sound.os.currentPreset->oscNames[0].name));
        ASSERT_EQ(UserSampleFile::Status::ok, model->load(false));
        EXPECT_EQ(1, model->getProps().variationCount);
        ASSERT_EQ(1, model->getVariation(0).prop.zoneCount);
        const auto source = model->getZone(0, 0).getSourceName();
        ASSERT_NE(nullptr, model->getSourceBuffer(source));
        EXPECT_EQ(2, model->getSourceInfo(source).numChannels);

        const auto out = sound.play(60);
        const int n = 16384;
        EXPECT_NEAR(441.0, TestAudio::peakFrequency(out.getReadPointer(0), n, kRate), 3.0);
        EXPECT_NEAR(630.0, TestAudio::peakFrequency(out.getReadPointer(1), n, kRate), 3.0);
    }
}

// A loop plays exactly the frames the file gives it: a 100-frame cycle is 441 Hz, not 445 or 450.
TEST(InstrumentImportPlayback, SingleCycleLoopsPlayInTune)
{
    for (const bool soundFont : {true, false})
    {
        SCOPED_TRACE(soundFont ? "SF2 (exclusive loop end)" : "SFZ (inclusive loop_end)");
        ImportedSound sound(soundFont ? "loop-sf2" : "loop-sfz");
        juce::File file;
        if (soundFont)
        {
            auto sample = fontSine(100.0, 1200);
            sample.loopStart = 1000;
            sample.loopEnd = 1100;
            file = sound.source.getChildFile("Cycle.sf2");
            ASSERT_TRUE(oneInstrument({sample}, {{{Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 0}}}).writeTo(file));
        }
        else
        {
            writeWav(sound.source.getChildFile("cycle.wav"), 1200, 100.0);
            file = sound.source.getChildFile("Cycle.sfz");
            file.replaceWithText("<region> sample=cycle.wav loop_mode=loop_continuous loop_start=1000 loop_end=1099\n");
        }
        ASSERT_TRUE(sound.import(file));
        const auto model = makeEngine();
        model->setFile(Samples::getUserSampleFile(sound.os.currentPreset->oscNames[0].name));
        ASSERT_EQ(UserSampleFile::Status::ok, model->load(false));
        EXPECT_EQ(100, model->getZone(0, 0).end - model->getZone(0, 0).loopStart);
        EXPECT_NEAR(0.0, cents(sound.pitchOf(60), 441.0), 1.0);
    }
}

// Both formats' default velocity curve: the level falls with the square of the velocity.
TEST(InstrumentImportPlayback, VelocityScalesTheLevelAsTheFormatsDefine)
{
    ImportedSound sound("sf2-velocity");
    const auto file = sound.source.getChildFile("Soft.sf2");
    ASSERT_TRUE(oneInstrument({fontSine(100.0)}, {{{Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 0}}}).writeTo(file));
    ASSERT_TRUE(sound.import(file));
    const auto level = [&](float velocity) {
        const auto out = sound.play(60, velocity);
        return TestAudio::rms(out.getReadPointer(0), out.getNumSamples());
    };
    const double loud = level(1.0f), soft = level(64.0f / 127.0f);
    ASSERT_GT(loud, 0.01);
    EXPECT_NEAR(40.0 * std::log10(64.0 / 127.0), TestAudio::toDb(soft / loud), 0.5);
}

// A zone's own modulator of the default velocity one's identity replaces it, an amount of 0 included, and a
// preset's adds to the instrument's: the level at velocity 20 against 127 follows the file's law,
// (velocity / 127) to the power of amount / 480 cB, within 2 dB. It is played, so not named.
TEST(InstrumentImportPlayback, DefaultVelocityModulatorsReplacedByTheFilesPlayItsLaw)
{
    using M = Sf2Writer::Modulator;
    const auto velocity = [](int amount) { return M{0x0502, Sf2Writer::kAttenuation, i16(amount), 0, 0}; };
    struct Case
    {
        const char* what;
        std::vector<M> global, zone, preset;
        int centibels; // the law's amount
    };
    const Case cases[] = {
        {"switched off in the instrument's global zone", {velocity(0)}, {}, {}, 0},
        {"switched off in the zone", {}, {velocity(0)}, {}, 0},
        {"at half its amount", {}, {velocity(480)}, {}, 480},
        {"at three quarters", {velocity(720)}, {}, {}, 720},
        {"the zone's replacing the global zone's", {velocity(0)}, {velocity(960)}, {}, 960},
        {"the preset's added to the default", {}, {}, {velocity(-480)}, 480},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound("sf2-velocity-law");
        Sf2Writer font;
        font.samples = {fontSine(100.0)};
        font.instruments.push_back({"I", Sf2Writer::Generators{}, {{{Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 0}}}});
        font.instrumentModulators = {{c.global, c.zone}};
        font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
        font.presetModulators = {{c.preset}};
        const auto file = sound.source.getChildFile("Law.sf2");
        ASSERT_TRUE(font.writeTo(file));
        juce::StringArray leftOut;
        ASSERT_TRUE(sound.import(file, 0, &leftOut));
        EXPECT_TRUE(leftOut.isEmpty()) << leftOut.joinIntoString("\n");
        const auto level = [&](int v) {
            const auto out = sound.play(60, float(v) / 127.0f);
            return TestAudio::rms(out.getReadPointer(0), out.getNumSamples());
        };
        const double loud = level(127);
        ASSERT_GT(loud, 0.01);
        EXPECT_NEAR(c.centibels / 480.0 * 20.0 * std::log10(20.0 / 127.0), TestAudio::toDb(level(20) / loud), 2.0);
    }
}

// Where each sample sounds: left and right samples of a pair (linked or not) on their own sides, a linked pair
// panned the other way round with its channels swapped, and a mono kit's drums at their own pans although their
// keys join one zone.
TEST(InstrumentImportPlayback, StereoPairsAndKitDrumsPlayAtTheirPans)
{
    const double low = 441.0, high = 630.0; // periods 100 and 70
    struct Channels
    {
        double lowLeft, lowRight, highLeft, highRight;
    };
    const auto channels = [&](ImportedSound& sound, int key) {
        const auto out = sound.play(key);
        const int n = out.getNumSamples();
        return Channels{toneLevel(out.getReadPointer(0), n, low), toneLevel(out.getReadPointer(1), n, low),
                        toneLevel(out.getReadPointer(0), n, high), toneLevel(out.getReadPointer(1), n, high)};
    };
    struct Pair
    {
        const char* what;
        u16 leftLink, rightLink;
        int leftPan, rightPan;
        bool lowOnLeft;
    };
    const Pair pairs[] = {{"unlinked, as common banks mark them", 0, 0, -500, 500, true},
                          {"linked", 1, 0, -500, 500, true},
                          {"linked, panned the other way", 1, 0, 500, -500, false}};
    for (const auto& p : pairs)
    {
        SCOPED_TRACE(p.what);
        ImportedSound sound("sf2-pair");
        auto left = fontSine(100.0), right = fontSine(70.0);
        left.type = Sf2Writer::kLeft, left.link = p.leftLink;
        right.type = Sf2Writer::kRight, right.link = p.rightLink;
        const auto file = sound.source.getChildFile("Pair.sf2");
        ASSERT_TRUE(oneInstrument({left, right},
                                  {{{Sf2Writer::kPan, p.leftPan}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 0}},
                                   {{Sf2Writer::kPan, p.rightPan}, {Sf2Writer::kSampleModes, 1}, {Sf2Writer::kSampleId, 1}}})
                        .writeTo(file));
        ASSERT_TRUE(sound.import(file));
        const auto c = channels(sound, 60);
        const double lowSide = p.lowOnLeft ? c.lowLeft : c.lowRight, lowOther = p.lowOnLeft ? c.lowRight : c.lowLeft;
        const double highSide = p.lowOnLeft ? c.highRight : c.highLeft, highOther = p.lowOnLeft ? c.highLeft : c.highRight;
        ASSERT_GT(lowSide, 0.05);
        EXPECT_NEAR(0.0, TestAudio::toDb(highSide / lowSide), 0.5) << "both sides sound alike";
        EXPECT_LT(TestAudio::toDb(lowOther / lowSide), -40.0);
        EXPECT_LT(TestAudio::toDb(highOther / highSide), -40.0);
    }

    ImportedSound kit("sf2-kit");
    const int pans[] = {-500, 0, 300};
    const int keys[][2] = {{0, 36}, {37, 38}, {39, 127}};
    std::vector<Sf2Writer::Sample> samples;
    std::vector<Sf2Writer::Generators> zones;
    for (int d = 0; d < 3; ++d)
    {
        samples.push_back(fontSine(100.0));
        samples.back().originalPitch = u8(keys[d][1]);
        zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(keys[d][0], keys[d][1])},
                         {Sf2Writer::kPan, pans[d]},
                         {Sf2Writer::kSampleModes, 1},
                         {Sf2Writer::kSampleId, d}});
    }
    const auto file = kit.source.getChildFile("Kit.sf2");
    ASSERT_TRUE(oneInstrument(samples, zones).writeTo(file));
    ASSERT_TRUE(kit.import(file));
    EXPECT_EQ(0, kit.os.currentPreset->layer(0).amp.pan) << "the drums' pans differ: the layer stays centred";
    for (int d = 0; d < 3; ++d)
    {
        SCOPED_TRACE("drum " + juce::String(d));
        const auto c = channels(kit, keys[d][1]);
        const auto [l, r] = panGains(pans[d]);
        ASSERT_GT(std::max(c.lowLeft, c.lowRight), 0.05);
        if (r < 1e-3)
            EXPECT_LT(TestAudio::toDb(c.lowRight / c.lowLeft), -40.0);
        else
            EXPECT_NEAR(TestAudio::toDb(l / r), TestAudio::toDb(c.lowLeft / c.lowRight), 1.0);
    }
}

// A stereo pair plays each channel at the level its sample has alone, panned to that side: as a mono zone hard
// left or right in the same instrument, within 0.5 dB. SF2: a linked pair and a pair marked left and right without
// a link, hard apart and nearly so; a pair the file plays at one pan, or panned only partly apart, sounds as its two
// samples do at their pans, each on both sides by the pan law. SFZ: a stereo file beside mono files of its channels,
// also at a volume above what an oscillator reaches. Left 441 Hz, right 630 Hz.
TEST(InstrumentImportPlayback, StereoPairsPlayEachChannelAtItsLevelAlone)
{
    const double low = 441.0, high = 630.0;
    const int leftKey = 64, rightKey = 65;
    // A pair's key, the pans of its left and right samples (SoundFont units) and the decibels the file adds.
    struct PairKey
    {
        int key;
        int leftPan, rightPan;
        double volumeDb;
    };
    struct Font
    {
        const char* what;
        std::vector<PairKey> pairs;
        std::function<juce::File(ImportedSound&)> write;
    };
    const PairKey sf2Pairs[] = {{60, -500, 500, 0.0}, {62, -500, 500, 0.0}, {66, -200, -200, 0.0}, {67, 0, 0, 0.0},
                                {68, -250, 250, 0.0}, {69, -250, 250, 0.0}, {70, -490, 500, 0.0}};
    const auto sf2 = [&](ImportedSound& sound) {
        std::vector<Sf2Writer::Sample> samples;
        std::vector<Sf2Writer::Generators> zones;
        const auto add = [&](double period, u16 type, u16 link, int key, int pan) {
            auto s = fontSine(period);
            s.type = type, s.link = link, s.originalPitch = u8(key);
            samples.push_back(s);
            zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(key, key)},
                             {Sf2Writer::kPan, pan},
                             {Sf2Writer::kSampleModes, 1},
                             {Sf2Writer::kSampleId, int(samples.size()) - 1}});
        };
        add(100.0, Sf2Writer::kMono, 0, leftKey, -500);
        add(70.0, Sf2Writer::kMono, 0, rightKey, 500);
        // Linked on even keys, unlinked on odd ones.
        for (const auto& pair : sf2Pairs)
        {
            const bool linked = pair.key % 2 == 0;
            const auto first = u16(samples.size());
            add(100.0, Sf2Writer::kLeft, linked ? u16(first + 1) : 0, pair.key, pair.leftPan);
            add(70.0, Sf2Writer::kRight, linked ? first : 0, pair.key, pair.rightPan);
        }
        const auto file = sound.source.getChildFile("Pairs.sf2");
        EXPECT_TRUE(oneInstrument(samples, zones).writeTo(file));
        return file;
    };
    const auto sfz = [&](ImportedSound& sound) {
        juce::WavAudioFormat format;
        writeAudioFile(sound.source.getChildFile("stereo.wav"), format, 2, 44100, kRate, {},
                       [](int channel, int i) { return float(0.5) * sine(channel == 0 ? 100.0 : 70.0)(0, i); });
        writeAudioFile(sound.source.getChildFile("left.wav"), format, 1, 44100, kRate, {},
                       [](int, int i) { return float(0.5) * sine(100.0)(0, i); });
        writeAudioFile(sound.source.getChildFile("right.wav"), format, 1, 44100, kRate, {},
                       [](int, int i) { return float(0.5) * sine(70.0)(0, i); });
        const auto file = sound.source.getChildFile("Pairs.sfz");
        file.replaceWithText("<group> loop_mode=loop_continuous loop_start=0 loop_end=44099\n"
                             "<region> sample=stereo.wav key=60\n"
                             "<region> sample=stereo.wav key=61 volume=3\n"
                             "<region> sample=stereo.wav key=62 volume=6\n"
                             "<region> sample=left.wav key=64 pan=-100\n"
                             "<region> sample=right.wav key=65 pan=100\n");
        return file;
    };
    const Font fonts[] = {{"SF2", {std::begin(sf2Pairs), std::end(sf2Pairs)}, sf2},
                          {"SFZ", {{60, -500, 500, 0.0}, {61, -500, 500, 3.0}, {62, -500, 500, 6.0}}, sfz}};
    for (const auto& font : fonts)
    {
        SCOPED_TRACE(font.what);
        ImportedSound sound(juce::String("pair-level-") + font.what);
        ASSERT_TRUE(sound.import(font.write(sound)));
        const auto level = [&](int key, int channel, double f) {
            const auto out = sound.play(key);
            return toneLevel(out.getReadPointer(channel), out.getNumSamples(), f);
        };
        const double leftAlone = level(leftKey, 0, low), rightAlone = level(rightKey, 1, high);
        ASSERT_GT(leftAlone, 0.05);
        ASSERT_GT(rightAlone, 0.05);
        for (const auto& pair : font.pairs)
        {
            SCOPED_TRACE("pair on key " + juce::String(pair.key));
            // Each sample where the format's players place a mono sample at its pan; the alone levels are those
            // of a sample hard on its side. What a pair hard apart sends the far side, 30 dB down or less, is
            // not asked for.
            for (const auto& [f, alone, pan] : {std::tuple(low, leftAlone, pair.leftPan), std::tuple(high, rightAlone, pair.rightPan)})
            {
                SCOPED_TRACE(juce::String(f) + " Hz");
                const auto [onLeft, onRight] = panGains(pan);
                for (const auto& [channel, gain] : {std::pair(0, onLeft), std::pair(1, onRight)})
                    if (TestAudio::toDb(gain) > -30.0)
                    {
                        EXPECT_NEAR(pair.volumeDb + TestAudio::toDb(gain),
                                    TestAudio::toDb(level(pair.key, channel, f) / alone), 0.5)
                            << (channel == 0 ? "left" : "right") << " channel";
                    }
            }
        }
    }
}

// Velocity layers set apart by attenuation: the loud layer is louder by the file's amount (and the velocity curve).
TEST(InstrumentImportPlayback, VelocityLayersKeepTheirAttenuation)
{
    ImportedSound sound("sf2-attenuation");
    const auto file = sound.source.getChildFile("Layers.sf2");
    ASSERT_TRUE(oneInstrument({fontSine(100.0)},
                              {{{Sf2Writer::kVelRange, Sf2Writer::range(0, 100)},
                                {Sf2Writer::kAttenuation, 150},
                                {Sf2Writer::kSampleModes, 1},
                                {Sf2Writer::kSampleId, 0}},
                               {{Sf2Writer::kVelRange, Sf2Writer::range(101, 127)},
                                {Sf2Writer::kAttenuation, 20},
                                {Sf2Writer::kSampleModes, 1},
                                {Sf2Writer::kSampleId, 0}}})
                    .writeTo(file));
    ASSERT_TRUE(sound.import(file));
    const auto level = [&](int velocity) {
        const auto out = sound.play(60, float(velocity) / 127.0f);
        return TestAudio::rms(out.getReadPointer(0), out.getNumSamples());
    };
    const double loud = level(127), soft = level(100);
    ASSERT_GT(soft, 0.001);
    // 130 cB apart at 0.04 dB each.
    EXPECT_NEAR(5.2 + 40.0 * std::log10(127.0 / 100.0), TestAudio::toDb(loud / soft), 0.5);
}

// A high zone with a short decay falls away; the low zone beside it holds, each by its own envelope.
TEST(InstrumentImportPlayback, ZonesKeepTheirOwnVolumeEnvelopes)
{
    ImportedSound sound("sf2-envelopes");
    const auto file = sound.source.getChildFile("Piano.sf2");
    ASSERT_TRUE(oneInstrument({fontSine(100.0), fontSine(100.0)},
                              {{{Sf2Writer::kKeyRange, Sf2Writer::range(0, 59)},
                                {Sf2Writer::kSampleModes, 1},
                                {Sf2Writer::kSampleId, 0}},
                               {{Sf2Writer::kKeyRange, Sf2Writer::range(60, 127)},
                                {Sf2Writer::kDecayVolEnv, -1200}, // half a second
                                {Sf2Writer::kSustainVolEnv, 1000},
                                {Sf2Writer::kSampleModes, 1},
                                {Sf2Writer::kSampleId, 1}}})
                    .writeTo(file));
    juce::StringArray leftOut;
    ASSERT_TRUE(sound.import(file, 0, &leftOut));
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.joinIntoString("\n");
    const auto fall = [&](int key) {
        const auto out = sound.play(key, 1.0f, 1.6);
        const int window = int(0.1 * kRate);
        const double first = TestAudio::rms(out.getReadPointer(0), window);
        const double last = TestAudio::rms(out.getReadPointer(0, out.getNumSamples() - window), window);
        return TestAudio::toDb(last / first);
    };
    // A decay to silence falls to nothing while the key is held.
    EXPECT_LT(fall(72), -40.0);
    EXPECT_NEAR(0.0, fall(48), 1.0);
}

// A looped zone whose decay falls to silence ends its voice, held or pedalled: by twice the file's time to -60 dB
// after the last note-on the sound is 80 dB below its peak and the engine plays no voice. Held: one key down all
// along; pedalled: ten keys struck and let go under the sustain pedal. SF2: 100 dB in 1 s (-60 dB at 0.6 s); SFZ
// `ampeg_sustain=0`: 90 dB in 1 s (-60 dB at 0.67 s).
TEST(InstrumentImportPlayback, DecaysToSilenceEndTheirVoicesHeldOrPedalled)
{
    struct Case
    {
        const char* what;
        bool soundFont, pedal;
        double sixtyDb; // the file's time to -60 dB
    };
    const Case cases[] = {{"SF2 held", true, false, 0.6},
                          {"SF2 pedalled", true, true, 0.6},
                          {"SFZ held", false, false, 60.0 / 90.0},
                          {"SFZ pedalled", false, true, 60.0 / 90.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound("decay-silence");
        juce::File file;
        if (c.soundFont)
        {
            file = sound.source.getChildFile("Decay.sf2");
            ASSERT_TRUE(oneInstrument({fontSine(100.0)}, {{{Sf2Writer::kDecayVolEnv, 0},
                                                           {Sf2Writer::kSustainVolEnv, 1000},
                                                           {Sf2Writer::kSampleModes, 1},
                                                           {Sf2Writer::kSampleId, 0}}})
                            .writeTo(file));
        }
        else
        {
            writeWav(sound.source.getChildFile("tone.wav"), 44100, 100.0);
            file = sound.source.getChildFile("Decay.sfz");
            file.replaceWithText("<region> sample=tone.wav pitch_keycenter=60 loop_mode=loop_continuous loop_start=0 "
                                 "loop_end=44099 ampeg_sustain=0 ampeg_decay=1\n");
        }
        ASSERT_TRUE(sound.import(file));

        const int strikes = c.pedal ? 10 : 1, apart = 5; // blocks of 10 ms
        const int lastOn = (strikes - 1) * apart, end = lastOn + int(std::ceil(2.0 * c.sixtyDb * kRate / kBlock)) + 1;
        std::vector<float> left;
        juce::AudioBuffer<float> block(2, kBlock);
        for (int b = 0; b <= end; ++b)
        {
            juce::MidiBuffer midi;
            if (c.pedal && b == 0) midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
            if (b % apart == 0 && b <= lastOn) midi.addEvent(juce::MidiMessage::noteOn(1, 60 + b / apart, 1.0f), 0);
            if (c.pedal && b % apart == 2 && b < lastOn + apart)
                midi.addEvent(juce::MidiMessage::noteOff(1, 60 + b / apart), 0);
            block.clear();
            sound.processor->processBlock(block, midi);
            left.insert(left.end(), block.getReadPointer(0), block.getReadPointer(0) + kBlock);
        }
        const LevelCurve curve(left);
        const double peak = *std::max_element(curve.db.begin(), curve.db.end());
        ASSERT_GT(peak, -30.0);
        EXPECT_LT(curve.db.back() - peak, -80.0) << "at twice the file's time to -60 dB";
        EXPECT_EQ(0, sound.os.activeVoiceCount()) << "voices left";
    }
}

// A drum kit whose zones need more oscillators than the sound has unless its envelopes merge: 24 drums in three
// velocity layers, each drum's two channels in samples marked left and right but not linked, and every drum and
// layer with a decay to silence of its own (most falling to -20 dB in about 50 ms, every fourth ringing for
// seconds). After the import and a load of the stored preset, every drum at every velocity reaches -20 dB within
// a factor of 2 of the file's time, and the report says that the merged envelopes kept their longer times.
TEST(InstrumentImportPlayback, DrumKitsKeepEachDrumsOwnDecay)
{
    constexpr int kDrums = 24, kFirstKey = 35;
    const int velocities[][2] = {{1, 50}, {51, 100}, {101, 127}};
    const double layerScale[] = {0.8, 1.0, 1.25};
    const auto rings = [](int drum) { return drum % 4 == 3; };
    // The file's decay to silence (100 dB) of a drum at a velocity layer; it reaches -20 dB in a fifth of that.
    const auto decaySeconds = [&](int drum, int layer) {
        return (rings(drum) ? 3.0 : 0.25) * std::exp2(((drum * 5) % kDrums - 12) / 24.0) * layerScale[layer];
    };

    ImportedSound author("drum-kit");
    Sf2Writer font;
    std::vector<Sf2Writer::Generators> zones;
    for (int drum = 0; drum < kDrums; ++drum)
    {
        const u32 frames = rings(drum) ? 110000 : 13200; // whole periods; the drum's sample ends after its decay
        for (const u16 side : {Sf2Writer::kLeft, Sf2Writer::kRight})
        {
            auto sample = fontSine(100.0, frames);
            sample.loopStart = sample.loopEnd = 0;
            sample.originalPitch = u8(kFirstKey + drum);
            sample.type = side;
            font.samples.push_back(sample);
            for (int layer = 0; layer < 3; ++layer)
            {
                const int tc = int(std::lround(1200.0 * std::log2(decaySeconds(drum, layer))));
                zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(kFirstKey + drum, kFirstKey + drum)},
                                 {Sf2Writer::kVelRange, Sf2Writer::range(velocities[layer][0], velocities[layer][1])},
                                 {Sf2Writer::kPan, side == Sf2Writer::kLeft ? -500 : 500},
                                 {Sf2Writer::kDecayVolEnv, tc},
                                 {Sf2Writer::kSustainVolEnv, 1000},
                                 {Sf2Writer::kReleaseVolEnv, tc},
                                 {Sf2Writer::kSampleId, int(font.samples.size()) - 1}});
            }
        }
    }
    font.instruments.push_back({"Kit", {}, zones});
    font.presets.push_back({"Standard", 0, 128, {}, {{{Sf2Writer::kInstrument, 0}}}});
    const auto file = author.source.getChildFile("Kit.sf2");
    ASSERT_TRUE(font.writeTo(file));
    juce::StringArray leftOut;
    ASSERT_TRUE(author.import(file, 0, &leftOut));
    const auto report = leftOut.joinIntoString("\n");
    EXPECT_FALSE(report.contains("Left out")) << report;
    EXPECT_TRUE(report.contains("envelopes play as 16 layers")) << report;
    EXPECT_TRUE(report.contains("Sounds that end by themselves keep the longest holds and decays")) << report;

    // The stored preset loaded again, as when a project is reopened.
    auto& sound = author;
    juce::MemoryBlock stored;
    sound.processor->getCurrentProgramStateInformation(stored);
    sound.os.initPreset(false);
    sound.processor->setCurrentProgramStateInformation(stored.getData(), int(stored.getSize()));
    ASSERT_FALSE(sound.os.isBusyLoading());

    for (int drum = 0; drum < kDrums; ++drum)
        for (int layer = 0; layer < 3; ++layer)
        {
            SCOPED_TRACE("drum " + juce::String(drum) + ", velocity layer " + juce::String(layer));
            const double file20 = 0.2 * decaySeconds(drum, layer);
            const int velocity = (velocities[layer][0] + velocities[layer][1]) / 2;
            const LevelCurve curve(sound.render(kFirstKey + drum, 3.0 * file20 + 0.05, 0.0, float(velocity) / 127.0f));
            const double peak = *std::max_element(curve.db.begin(), curve.db.begin() + 40);
            ASSERT_GT(peak, -50.0);
            const double heard = curve.timeTo(peak - 20.0, 0.0);
            EXPECT_GT(heard, 0.5 * file20);
            EXPECT_LT(heard, 2.0 * file20);
        }
}

// Zones whose envelopes must merge to fit the layers keep their own releases: 24 one-shot zones of 12 attack,
// hold, decay and sustain shapes, each with a release of 0.1 s or 2 s (100 dB), where a release apart lies nearer
// than any other shape. Each zone falls 20 dB after its key is let go within a factor of 1.5 of the file's time.
TEST(InstrumentImportPlayback, MergedEnvelopesKeepTheirZonesReleases)
{
    const auto tc = [](double seconds) { return int(std::lround(1200.0 * std::log2(seconds))); };
    const double releases[] = {0.1, 2.0};
    constexpr int kKeys = 5;
    ImportedSound sound("merged-releases");
    std::vector<Sf2Writer::Generators> zones;
    std::vector<double> releaseOf;
    for (const int attack : {tc(0.001), tc(0.15)})
        for (const int hold : {tc(0.001), tc(0.15)})
            for (const auto& [sustain, decay] : {std::pair(0, 0.2), std::pair(350, 0.2), std::pair(350, 5.0)})
                for (const double release : releases)
                {
                    const int key = kKeys * int(zones.size());
                    zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(key, key + kKeys - 1)},
                                     {Sf2Writer::kAttackVolEnv, attack},
                                     {Sf2Writer::kHoldVolEnv, hold},
                                     {Sf2Writer::kDecayVolEnv, tc(decay)},
                                     {Sf2Writer::kSustainVolEnv, sustain},
                                     {Sf2Writer::kReleaseVolEnv, tc(release)},
                                     {Sf2Writer::kOverridingRootKey, key + 2},
                                     {Sf2Writer::kSampleId, 0}});
                    releaseOf.push_back(release);
                }
    auto tone = fontSine(100.0, 88200);
    tone.loopStart = tone.loopEnd = 0;
    const auto file = sound.source.getChildFile("Shapes.sf2");
    ASSERT_TRUE(oneInstrument({tone}, zones).writeTo(file));
    juce::StringArray leftOut;
    ASSERT_TRUE(sound.import(file, 0, &leftOut));
    EXPECT_TRUE(leftOut.joinIntoString("\n").contains("envelopes play as 16 layers")) << leftOut.joinIntoString("\n");

    for (std::size_t z = 0; z < zones.size(); ++z)
    {
        SCOPED_TRACE("zone " + juce::String(int(z)) + ", release " + juce::String(releaseOf[z]) + " s");
        const double held = 0.5, file20 = 0.2 * releaseOf[z];
        const LevelCurve curve(sound.render(kKeys * int(z) + 2, held, 1.5 * file20 + 0.05));
        const double letGo = double(std::lround(held * kRate / kBlock) * kBlock) / kRate;
        const double from = curve.at(letGo - 0.002);
        ASSERT_GT(from, -60.0);
        const double heard = curve.timeTo(from - 20.0, letGo);
        EXPECT_GT(heard, file20 / 1.5);
        EXPECT_LT(heard, file20 * 1.5);
    }
}

// Volume envelopes as the files define them, measured on the rendered level. SF2: the sustain is the decay's
// attenuation in centibels; decay and release times are those of a 100 dB fall that is straight in dB, so a decay
// to a sustain takes only its share of the time. SFZ: the sustain is a percentage of the amplitude, the decay
// reaches it at the end of its time, and the release falls to silence (90 dB) in its time. Held levels within
// 1 dB; the time to 1 dB short of the sustain (or to -20 dB for a decay to silence) and to -20 dB after the key
// is let go within a fifth, and for a fall to silence its time to -40 dB too (within a twentieth for the long
// ones, whose knobs are fine enough: a fit to the -20 dB point alone comes 7 % early there); a time beyond the
// engine's envelopes is named. At three times its -20 dB time a fall to silence, decay or release, has ended: the
// envelope's curve comes to nothing at about 2.8 times its -20 dB time, where the file's is at -55 dB.
TEST(InstrumentImportPlayback, VolumeEnvelopesFollowTheFilesLevelsAndTimes)
{
    const auto tc = [](double seconds) { return int(std::lround(1200.0 * std::log2(seconds))); };
    const double none = -1.0;
    // A fall to silence has ended at three times its -20 dB time.
    const double ended = -90.0;
    struct Case
    {
        juce::String what;
        Sf2Writer::Generators generators; // SF2 when not empty
        juce::String opcodes;             // SFZ otherwise
        double held;                      // seconds the key is down
        double sustainDb;                 // the held level below the peak, or none
        double decayDb, decaySeconds;     // the level below the peak the decay reaches, and when; or none
        double releaseSeconds;            // to -20 dB after the key is let go, or none
        bool named = false;               // a time beyond the envelopes, named by the import
        double tailDb = -1.0;             // a fall to silence: ended, or none
        double deepShare = 0.2;           // how near its -40 dB time is to the file's, as a share of it
    };
    std::vector<Case> cases = {
        {"SF2 sustain 0 dB", {{Sf2Writer::kDecayVolEnv, tc(1.0)}}, {}, 0.5, 0.0, none, none, none},
        {"SF2 sustain 6 dB, decay 5 s", {{Sf2Writer::kDecayVolEnv, tc(5.0)}, {Sf2Writer::kSustainVolEnv, 60}}, {},
         0.8, 6.0, 5.0, 0.25, none},
        {"SF2 sustain 20 dB, decay 1 s", {{Sf2Writer::kDecayVolEnv, tc(1.0)}, {Sf2Writer::kSustainVolEnv, 200}}, {},
         0.8, 20.0, 19.0, 0.19, none},
        {"SFZ sustain 100 %", {}, "ampeg_sustain=100 ampeg_decay=0.5", 0.5, 0.0, none, none, none},
        {"SFZ sustain 50 %, decay 0.5 s", {}, "ampeg_sustain=50 ampeg_decay=0.5", 0.9, 6.02, 5.02, 0.5 * 5.02 / 6.02,
         none},
        {"SFZ sustain 10 %, decay 0.5 s", {}, "ampeg_sustain=10 ampeg_decay=0.5", 0.9, 20.0, 19.0, 0.5 * 19.0 / 20.0,
         none},
        {"SFZ decay 1 s to silence", {}, "ampeg_sustain=0 ampeg_decay=1", 0.8, none, 20.0, 20.0 / 90.0, none, false,
         ended},
    };
    for (const double t : {0.1, 1.0, 5.0})
    {
        const auto secs = juce::String(t) + " s";
        const double deep = t >= 5.0 ? 0.05 : 0.2;
        cases.push_back({"SF2 decay " + secs + " to silence",
                         {{Sf2Writer::kDecayVolEnv, tc(t)}, {Sf2Writer::kSustainVolEnv, 1000}}, {}, 0.6 * t + 0.1,
                         none, 20.0, 0.2 * t, none, false, ended, deep});
        cases.push_back({"SF2 release " + secs, {{Sf2Writer::kReleaseVolEnv, tc(t)}}, {}, 0.3, 0.0, none, none, 0.2 * t,
                         false, ended, deep});
        cases.push_back({"SFZ release " + secs, {}, "ampeg_release=" + juce::String(t), 0.3, 0.0, none, none,
                         t * 20.0 / 90.0, false, ended});
    }
    // A piano's 40 s decay: -20 dB at 8 s, longer than the envelopes reach. It is named, and the level still
    // falls as slowly as they let it: not before 5 s.
    cases.push_back({"SF2 decay 40 s", {{Sf2Writer::kDecayVolEnv, tc(40.0)}, {Sf2Writer::kSustainVolEnv, 1000}}, {},
                     6.5, none, 20.0, none, none, true});

    // Levels are measured against the same sound without an envelope, held.
    const auto import = [](ImportedSound& sound, const Case& c) {
        juce::File file;
        if (!c.generators.empty())
        {
            auto zone = c.generators;
            zone.push_back({Sf2Writer::kSampleModes, 1});
            zone.push_back({Sf2Writer::kSampleId, 0});
            file = sound.source.getChildFile("Envelope.sf2");
            EXPECT_TRUE(oneInstrument({fontSine(100.0)}, {zone}).writeTo(file));
        }
        else
        {
            writeWav(sound.source.getChildFile("tone.wav"), 44100, 100.0);
            file = sound.source.getChildFile("Envelope.sfz");
            file.replaceWithText("<region> sample=tone.wav pitch_keycenter=60 loop_mode=loop_continuous loop_start=0 "
                                 "loop_end=44099 " + c.opcodes + "\n");
        }
        juce::StringArray leftOut;
        EXPECT_TRUE(sound.import(file, 0, &leftOut));
        return leftOut.joinIntoString("\n");
    };
    double full[2] = {};
    for (const bool soundFont : {false, true})
    {
        ImportedSound flat("envelope-flat");
        import(flat, {"flat", soundFont ? Sf2Writer::Generators{{Sf2Writer::kPan, 0}} : Sf2Writer::Generators{}, {},
                      0.3, none, none, none, none});
        full[soundFont] = LevelCurve(flat.render(60, 0.3, 0.0)).at(0.25);
        ASSERT_GT(full[soundFont], -30.0);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound(c.generators.empty() ? "envelope-sfz" : "envelope-sf2");
        const auto leftOut = import(sound, c);
        EXPECT_EQ(c.named, leftOut.contains("longer than")) << leftOut;

        const double release = c.releaseSeconds > 0.0 ? 3.5 * c.releaseSeconds + 0.05 : 0.05;
        const LevelCurve curve(sound.render(60, c.held, release));
        const double peak = full[!c.generators.empty()];
        const double letGo = double(std::lround(c.held * kRate / kBlock) * kBlock) / kRate;
        if (c.sustainDb >= 0.0)
        {
            EXPECT_NEAR(-c.sustainDb, curve.at(letGo - 0.01) - peak, 1.0) << "held level";
        }
        if (c.named)
        {
            EXPECT_GT(curve.timeTo(peak - c.decayDb, 0.0), 5.0);
        }
        else if (c.decayDb >= 0.0)
        {
            EXPECT_NEAR(c.decaySeconds, curve.timeTo(peak - c.decayDb, 0.0), 0.2 * c.decaySeconds) << "decay";
            if (c.tailDb != none)
            {
                EXPECT_NEAR(2.0 * c.decaySeconds, curve.timeTo(peak - 40.0, 0.0), 2.0 * c.deepShare * c.decaySeconds)
                    << "decay to -40 dB";
                EXPECT_LT(curve.at(3.0 * c.decaySeconds) - peak, -80.0) << "decay at three times";
            }
        }
        if (c.releaseSeconds > 0.0)
        {
            const double from = curve.at(letGo - 0.002);
            EXPECT_NEAR(c.releaseSeconds, curve.timeTo(from - 20.0, letGo), 0.2 * c.releaseSeconds) << "release";
            EXPECT_NEAR(2.0 * c.releaseSeconds, curve.timeTo(from - 40.0, letGo), 2.0 * c.deepShare * c.releaseSeconds)
                << "release to -40 dB";
            if (c.tailDb == ended)
            {
                EXPECT_LT(curve.at(letGo + 3.0 * c.releaseSeconds) - from, -80.0) << "release at three times";
            }
        }
    }
}

// Initial attenuation at the scale banks are voiced for, 0.04 dB per centibel of the instrument's and the preset's
// sum: a negative sum plays a zone louder than the bank's zones of none. The format's players limit the total of
// that, what the velocity takes and what the channel's volume takes (4.15 dB at its General MIDI default, 100) at
// no attenuation: at the top velocities a zone of a sum below -104 cB plays no more than 4.15 dB above a zone of
// none at full velocity.
TEST(InstrumentImportPlayback, InitialAttenuationPlaysAtTheScaleBanksAreVoicedFor)
{
    ImportedSound sound("sf2-attenuation-scale");
    struct Case
    {
        int instrument, preset; // centibels
    };
    const Case cases[] = {{0, 0}, {120, 0}, {480, 0}, {-100, 0}, {-214, 0}, {0, -214}, {114, -214}, {-36, -214}};
    // Eight keys a case: each preset zone takes its instrument zone's keys only.
    const auto keyOf = [](int c) { return 8 * c + 4; };
    Sf2Writer font;
    font.samples = {fontSine(100.0)};
    Sf2Writer::Instrument instrument;
    Sf2Writer::Preset preset;
    for (int c = 0; c < int(std::size(cases)); ++c)
    {
        const int keys = Sf2Writer::range(8 * c, 8 * c + 7);
        instrument.zones.push_back({{Sf2Writer::kKeyRange, keys},
                                    {Sf2Writer::kAttenuation, cases[c].instrument},
                                    {Sf2Writer::kOverridingRootKey, keyOf(c)},
                                    {Sf2Writer::kSampleModes, 1},
                                    {Sf2Writer::kSampleId, 0}});
        preset.zones.push_back(
            {{Sf2Writer::kKeyRange, keys}, {Sf2Writer::kAttenuation, cases[c].preset}, {Sf2Writer::kInstrument, 0}});
    }
    font.instruments = {instrument};
    font.presets = {preset};
    const auto file = sound.source.getChildFile("Attenuation.sf2");
    ASSERT_TRUE(font.writeTo(file));
    ASSERT_TRUE(sound.import(file));
    const auto level = [&](int key, int velocity) {
        const auto out = sound.play(key, float(velocity) / 127.0f);
        return TestAudio::rms(out.getReadPointer(0), out.getNumSamples());
    };
    for (const int velocity : {127, 100, 64})
    {
        SCOPED_TRACE("velocity " + juce::String(velocity));
        const double none = level(keyOf(0), velocity);
        ASSERT_GT(none, 0.001);
        // The most a zone rises above one of none at this velocity: the channel's volume and the velocity's square.
        const double ceiling = 40.0 * std::log10(127.0 / 100.0) + 40.0 * std::log10(127.0 / velocity);
        for (int c = 1; c < int(std::size(cases)); ++c)
        {
            const int sum = cases[c].instrument + cases[c].preset;
            EXPECT_NEAR(std::min(-0.04 * sum, ceiling), TestAudio::toDb(level(keyOf(c), velocity) / none), 0.5)
                << cases[c].instrument << " cB and the preset's " << cases[c].preset << " cB";
        }
    }
}

// A modulation envelope that holds the pitch down plays at the held pitch; pitch modulation that moves is
// named in what the import leaves out.
TEST(InstrumentImportPlayback, SteadyPitchEnvelopesPlayAndMovingOnesAreNamed)
{
    struct Case
    {
        const char* what;
        Sf2Writer::Generators generators;
        double cents;
        const char* named;
    };
    const Case cases[] = {
        {"sustained at -600 c", {{Sf2Writer::kModEnvToPitch, -600}}, -600.0, nullptr},
        {"half sustain of -600 c", {{Sf2Writer::kModEnvToPitch, -600}, {Sf2Writer::kSustainModEnv, 500}}, -300.0,
         nullptr},
        {"a slow attack bends", {{Sf2Writer::kModEnvToPitch, -600}, {Sf2Writer::kAttackModEnv, 0}}, 0.0,
         "Pitch envelopes"},
        {"vibrato", {{Sf2Writer::kVibLfoToPitch, 50}}, 0.0, "Vibrato"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportedSound sound("sf2-pitch-env");
        auto zone = c.generators;
        zone.push_back({Sf2Writer::kSampleModes, 1});
        zone.push_back({Sf2Writer::kSampleId, 0});
        const auto file = sound.source.getChildFile("Bend.sf2");
        ASSERT_TRUE(oneInstrument({fontSine(100.0)}, {zone}).writeTo(file));
        juce::StringArray leftOut;
        ASSERT_TRUE(sound.import(file, 0, &leftOut));
        if (c.named == nullptr)
        {
            EXPECT_TRUE(leftOut.isEmpty()) << leftOut.joinIntoString("\n");
            EXPECT_NEAR(c.cents, cents(sound.pitchOf(60), 441.0), 1.0);
        }
        else
        {
            ASSERT_EQ(1, leftOut.size());
            EXPECT_TRUE(leftOut[0].startsWith(c.named)) << leftOut[0];
        }
    }
}

// SFZ: each region's volume and pan reach the sound, also when the regions share one zone.
TEST(InstrumentImportPlayback, SfzVolumeAndRegionPansReachTheSound)
{
    ImportedSound sound("sfz-pan");
    writeWav(sound.source.getChildFile("a.wav"), 44100, 100.0);
    writeWav(sound.source.getChildFile("b.wav"), 44100, 100.0);
    const auto file = sound.source.getChildFile("Pans.sfz");
    file.replaceWithText("<group> loop_mode=loop_continuous loop_start=0 loop_end=44099\n"
                         "<region> sample=a.wav lokey=0 hikey=59 pitch_keycenter=48 pan=-100\n"
                         "<region> sample=b.wav lokey=60 hikey=127 pitch_keycenter=72 pan=100 volume=-6\n");
    ASSERT_TRUE(sound.import(file));
    const auto model = makeEngine();
    model->setFile(Samples::getUserSampleFile(sound.os.currentPreset->oscNames[0].name));
    ASSERT_EQ(UserSampleFile::Status::ok, model->load(false));
    ASSERT_EQ(2, model->getVariation(0).prop.zoneCount) << "both regions share one zone";

    const auto a = sound.play(48), b = sound.play(72);
    const int n = a.getNumSamples();
    const double aLeft = TestAudio::rms(a.getReadPointer(0), n), aRight = TestAudio::rms(a.getReadPointer(1), n);
    const double bLeft = TestAudio::rms(b.getReadPointer(0), n), bRight = TestAudio::rms(b.getReadPointer(1), n);
    ASSERT_GT(aLeft, 0.01);
    EXPECT_LT(TestAudio::toDb(aRight / aLeft), -40.0);
    EXPECT_LT(TestAudio::toDb(bLeft / bRight), -40.0);
    EXPECT_NEAR(-6.0, TestAudio::toDb(bRight / aLeft), 0.5);
}

// Velocity layers over the same samples, one of them split at other keys: the samples lie on disk once, and the
// engine holds no more than twice their float size.
TEST(InstrumentImportPlayback, SamplesSharedByZonesAreWrittenAndHeldOnce)
{
    ImportedSound sound("sf2-shared");
    constexpr int kSplits = 4;
    constexpr u32 kFrames = 44100;
    std::vector<Sf2Writer::Sample> samples;
    std::vector<Sf2Writer::Generators> zones;
    for (int s = 0; s < kSplits; ++s)
    {
        samples.push_back(fontSine(100.0 - 5 * s, kFrames));
        samples.back().originalPitch = u8(30 + 24 * s);
    }
    const int velocities[][2] = {{0, 42}, {43, 84}, {85, 127}};
    for (int layer = 0; layer < 3; ++layer)
        for (int s = 0; s < kSplits; ++s)
        {
            // The loudest layer splits its keys elsewhere, so it needs a user sample of its own.
            const int shift = layer == 2 ? 2 : 0;
            const int low = s == 0 ? 0 : 24 * s + 18 + shift, high = s == kSplits - 1 ? 127 : 24 * s + 41 + shift;
            zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(low, high)},
                             {Sf2Writer::kVelRange, Sf2Writer::range(velocities[layer][0], velocities[layer][1])},
                             {Sf2Writer::kAttenuation, 60 * (2 - layer)},
                             {Sf2Writer::kSampleModes, 1},
                             {Sf2Writer::kSampleId, s}});
        }
    const auto file = sound.source.getChildFile("Layers.sf2");
    ASSERT_TRUE(oneInstrument(samples, zones).writeTo(file));
    ASSERT_TRUE(sound.import(file));

    // Files on disk, a linked file counted once.
    const auto library = Samples::getSampleFolder(Samples::getSampleFolderFromContentName("User Samples"));
    std::set<std::pair<dev_t, ino_t>> seen;
    juce::int64 bytes = 0;
    int wavs = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(library, true, "*.wav"))
    {
        struct stat info {};
        ASSERT_EQ(0, ::stat(entry.getFile().getFullPathName().toRawUTF8(), &info));
        ++wavs;
        if (seen.insert({info.st_dev, info.st_ino}).second) bytes += info.st_size;
    }
    const double distinctFloat = 4.0 * kFrames * kSplits;
    EXPECT_EQ(2 * kSplits, wavs) << "two user samples";
    EXPECT_LE(double(bytes), 2.0 * distinctFloat);
    EXPECT_LE(double(bytes), 1.1 * 2.0 * kFrames * kSplits) << "each sample's 16-bit data once";

    // Audio the oscillators hold, shared blocks counted once.
    std::set<const void*> held;
    double heldBytes = 0.0;
    int oscillators = 0;
    for (const auto& slot : sound.os.oscillators)
    {
        if (slot.audio == nullptr) continue;
        ++oscillators;
        if (!held.insert(slot.audio.get()).second) continue;
        for (const auto& block : static_cast<const SampleSlotAudio*>(slot.audio.get())->blocks)
            heldBytes += double(block.size() * sizeof(i16));
    }
    EXPECT_EQ(3, oscillators);
    EXPECT_EQ(2u, held.size());
    EXPECT_LE(heldBytes, 2.0 * distinctFloat);

    // The layers still play at their levels: the quiet one 120 cB (4.8 dB) and the velocity curve below the loud one.
    const auto level = [&](int velocity) {
        const auto out = sound.play(60, float(velocity) / 127.0f);
        return TestAudio::rms(out.getReadPointer(0), out.getNumSamples());
    };
    EXPECT_NEAR(4.8 + 40.0 * std::log10(127.0 / 40.0), TestAudio::toDb(level(127) / level(40)), 1.0);
}

// A piano as banks store one: three key splits, each a stereo recording of a struck string (eight partials at
// 1/k, each channel's at phases of its own, falling away over two seconds) whose peak is full scale. SF2: linked
// pairs panned hard apart at the 140 cB of attenuation a common bank's piano has; SFZ: stereo files at the same
// level through `volume`. A four-note chord at velocity 127 peaks at or below the product's own init sound's.
TEST(InstrumentImportPlayback, ImportedInstrumentsKeepTheInitSoundsHeadroom)
{
    constexpr int kFrames = 88200;
    const int roots[] = {48, 60, 72};
    const int splits[][2] = {{0, 53}, {54, 65}, {66, 127}};
    const auto tone = [](int root, int channel) {
        const double f = 440.0 * std::exp2((root - 69) / 12.0);
        std::vector<float> x(kFrames);
        float peak = 0.0f;
        for (int i = 0; i < kFrames; ++i)
        {
            double v = 0.0;
            for (int k = 1; k <= 8; ++k)
                v += std::sin(2.0 * juce::MathConstants<double>::pi * k * f * i / kRate + 0.7 * k * k + 1.3 * channel * k) / k;
            x[std::size_t(i)] = float(v * std::exp(-2.0 * i / kRate));
            peak = std::max(peak, std::abs(x[std::size_t(i)]));
        }
        for (auto& v : x)
            v /= peak;
        return x;
    };
    const auto chordPeak = [](ImportedSound& sound) {
        juce::AudioBuffer<float> block(2, kBlock);
        float peak = 0.0f;
        for (int b = 0; b < 300; ++b)
        {
            juce::MidiBuffer midi;
            for (const int note : {60, 64, 67, 72})
            {
                if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(127)), 0);
                if (b == 100) midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            }
            block.clear();
            sound.processor->processBlock(block, midi);
            peak = std::max({peak, block.getMagnitude(0, 0, kBlock), block.getMagnitude(1, 0, kBlock)});
        }
        return TestAudio::toDb(peak);
    };
    for (const bool soundFont : {true, false})
    {
        SCOPED_TRACE(soundFont ? "SF2" : "SFZ");
        ImportedSound sound(soundFont ? "headroom-sf2" : "headroom-sfz");
        const double init = chordPeak(sound);
        ASSERT_GT(init, -20.0);
        juce::File file;
        if (soundFont)
        {
            Sf2Writer font;
            std::vector<Sf2Writer::Generators> zones;
            for (int s = 0; s < 3; ++s)
                for (int channel = 0; channel < 2; ++channel)
                {
                    auto x = tone(roots[s], channel);
                    Sf2Writer::Sample sample;
                    sample.frames = kFrames;
                    sample.frame = [x](u32 i) { return i16(std::lround(32767.0f * x[i])); };
                    sample.originalPitch = u8(roots[s]);
                    sample.type = channel == 0 ? Sf2Writer::kLeft : Sf2Writer::kRight;
                    sample.link = u16(2 * s + 1 - channel);
                    font.samples.push_back(sample);
                    zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(splits[s][0], splits[s][1])},
                                     {Sf2Writer::kPan, channel == 0 ? -500 : 500},
                                     {Sf2Writer::kAttenuation, 140},
                                     {Sf2Writer::kSampleId, 2 * s + channel}});
                }
            font.instruments.push_back({"Piano", {}, zones});
            font.presets.push_back({"Piano", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
            file = sound.source.getChildFile("Piano.sf2");
            ASSERT_TRUE(font.writeTo(file));
        }
        else
        {
            juce::String text;
            juce::WavAudioFormat format;
            for (int s = 0; s < 3; ++s)
            {
                const auto left = tone(roots[s], 0), right = tone(roots[s], 1);
                const auto name = "piano" + juce::String(roots[s]) + ".wav";
                ASSERT_TRUE(writeAudioFile(sound.source.getChildFile(name), format, 2, kFrames, kRate, {},
                                           [&](int c, int i) { return (c == 0 ? left : right)[std::size_t(i)]; }));
                text << "<region> sample=" << name << " lokey=" << splits[s][0] << " hikey=" << splits[s][1]
                     << " pitch_keycenter=" << roots[s] << " volume=-5.6\n";
            }
            file = sound.source.getChildFile("Piano.sfz");
            file.replaceWithText(text);
        }
        ASSERT_TRUE(sound.import(file));
        const double imported = chordPeak(sound);
        EXPECT_GT(imported, init - 6.0) << "at the level of the product's own sounds";
        EXPECT_LE(imported, init) << "the init sound's chord peaks at " << init << " dBFS";
    }
}

// The import's last step is posted to the message thread; the instance may be closed by then. The target reaches
// the engine through a weak reference: it reports the sound gone and drops every change.
TEST(InstrumentImportPlayback, AnImportFinishingAfterItsInstanceClosedTouchesNothing)
{
    UserSampleHome home("import-after-close");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto target = std::make_shared<OSInstrumentTarget>(processor->getEngine());
    EXPECT_TRUE(target->isAvailable());
    processor.reset();
    ASSERT_FALSE(target->isAvailable());
    target->beginChanges();
    target->resetSound();
    target->createLayer(0, {}, false);
    target->clearLayerSolo(0);
    EXPECT_FALSE(target->isLayerEnabled(0));
    EXPECT_EQ(target->findFreeOscillator(), -1);
    InstrumentImportTarget::PlacedSample sample;
    sample.sampleName = "Mine/Sine";
    target->placeSample(0, 0, sample);
    target->finish();
    target->endChanges();
    target->getRememberedOptions().destination[0] = 'x';
    EXPECT_TRUE(target->getNoteName(60).isEmpty());
}
