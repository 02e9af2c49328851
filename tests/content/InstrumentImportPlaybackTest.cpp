// SF2 and SFZ instruments imported into the engine as the import dialog's completion does it, then played
// through the processor and measured: pitch in cents, which sample each key plays, channels and level.
#include "UserSampleTestSupport.h"
#include "content/samples/InstrumentImport.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/AudioMeasure.h"
#include "support/Sf2Writer.h"

#include <gtest/gtest.h>

#include <cmath>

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

    bool import(const juce::File& file, int instrument = 0)
    {
        OSInstrumentTarget target(os);
        return InstrumentImport::importInstrument(target, file, "User Samples", instrument);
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

// The left and right samples of a stereo pair become one stereo zone: each channel plays its own sample.
TEST(InstrumentImportPlayback, StereoPairImportsAsOneStereoZone)
{
    ImportedSound sound("sf2-stereo");
    // The pair is found among many samples of the font, as in a real bank.
    constexpr u16 kFirst = 40;
    std::vector<Sf2Writer::Sample> samples(kFirst, fontSine(100.0, 64));
    auto left = fontSine(100.0), right = fontSine(70.0);
    left.type = Sf2Writer::kLeft, left.link = kFirst + 1;
    right.type = Sf2Writer::kRight, right.link = kFirst;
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
    EXPECT_EQ(1, oscillators);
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
