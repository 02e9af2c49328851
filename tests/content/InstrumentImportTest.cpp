#include "UserSampleTestSupport.h"
#include "content/samples/InstrumentImport.h"
#include "content/samples/Sf2Instrument.h"
#include "content/samples/SfzInstrument.h"
#include "support/GuardedMemory.h"
#include "support/SoundFontWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarq;
using orvel::test::FontZone;
using orvel::test::makeSoundFont;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
struct FakeTarget : InstrumentImportTarget
{
    FakeTarget() { UserSampleRecords::setDefaults(remembered); }
    void resetSound() override { ++resets; }
    bool isLayerEnabled(int layer) override { return enabled[layer]; }
    void createLayer(int layer, const LayerAmp& a, bool release) override
    {
        enabled[layer] = true;
        amp[layer] = a;
        releaseTrigger[layer] = release;
    }
    void clearLayerSolo(int) override {}
    int findFreeOscillator() override { return placed.size() < 64 ? int(placed.size()) : -1; }
    void placeSample(int slot, int layer, const juce::String& name, u8 kl, u8 kh, u8 vl, u8 vh) override
    {
        placed.push_back({slot, layer, name, kl, kh, vl, vh});
    }
    void finish() override { ++finished; }
    IMPORT_PRESET& getRememberedOptions() override { return remembered; }
    juce::String getNoteName(int key) override { return juce::MidiMessage::getMidiNoteName(key, true, true, 4); }

    struct Placed
    {
        int slot, layer;
        juce::String name;
        u8 keyLow, keyHigh, velLow, velHigh;
    };
    int resets = 0, finished = 0;
    bool enabled[2] = {};
    bool releaseTrigger[2] = {};
    LayerAmp amp[2];
    std::vector<Placed> placed;
    IMPORT_PRESET remembered;
};

void writeWav(const juce::File& file, int frames = 3000)
{
    juce::WavAudioFormat format;
    file.getParentDirectory().createDirectory();
    writeAudioFile(file, format, 1, frames, 44100, {});
}

} // namespace

TEST(InstrumentImport, SfzRegionsInheritFromTheirGroupsAndReportUnknownOpcodes)
{
    SfzInstrument sfz{juce::File()};
    sfz.parse("// comment\n<control> default_path=Samples\\\n<group> lovel=10 hivel=90 ampeg_release=1.5\n"
              "<region> sample=Grand C4.wav key=c4 /* inline */ <region> sample=b.wav lokey=61 hikey=70 "
              "pitch_keycenter=65 trigger=release seq_position=3 loop_mode=loop_continuous loop_start=10 "
              "loop_end=900 frobnicate=1\n");
    ASSERT_EQ(2, sfz.getNumRegions());
    const auto* a = sfz.regionAt(0);
    EXPECT_EQ("Grand C4", a->sample->name);
    EXPECT_EQ("Samples", a->sample->file.getParentDirectory().getFileName());
    EXPECT_EQ(60, a->lokey);
    EXPECT_EQ(60, a->hikey);
    EXPECT_EQ(10, a->lovel);
    EXPECT_EQ(1.5f, a->ampegRelease);
    const auto* b = sfz.regionAt(1);
    EXPECT_TRUE(b->isRelease());
    EXPECT_EQ(3, b->seqPosition);
    EXPECT_EQ(65, b->pitchKeycenter);
    EXPECT_EQ(InstrumentRegion::LoopMode::loopContinuous, b->loopMode);
    EXPECT_EQ(900, b->loopEnd);
    EXPECT_TRUE(sfz.getErrors().contains("frobnicate"));
}

TEST(InstrumentImport, RegionsMergeWhenTheirKeysTouchAndTheirKindMatches)
{
    const auto region = [](u8 lo, u8 hi, u8 lovel, bool release) {
        InstrumentRegion r;
        r.lokey = lo, r.hikey = hi, r.lovel = lovel;
        r.trigger = release ? InstrumentRegion::Trigger::release : InstrumentRegion::Trigger::attack;
        return r;
    };
    InstrumentRegion rs[] = {region(48, 59, 0, false), region(36, 47, 0, false), region(36, 47, 64, false),
                             region(48, 59, 0, true), region(80, 90, 0, false)};
    const auto zones = InstrumentImport::groupRegions({&rs[0], &rs[1], &rs[2], &rs[3], &rs[4]});
    ASSERT_EQ(4u, zones.size());
    EXPECT_EQ(juce::Rectangle<int>(36, 0, 24, 128), zones[0].area);
    EXPECT_EQ(2u, zones[0].regions.size());
    EXPECT_EQ(64, zones[1].area.getY());
    EXPECT_TRUE(zones[2].isRelease);
    EXPECT_EQ(80, zones[3].area.getX());

    EXPECT_EQ(127, InstrumentImport::timeKnob(15.0f));
    EXPECT_EQ(127, InstrumentImport::timeKnob(100.0f));
    EXPECT_EQ(0, InstrumentImport::timeKnob(0.0f));
    EXPECT_EQ(64, InstrumentImport::timeKnob(1.875f));
}

TEST(InstrumentImport, SfzZonesBecomeNumberedUserSamplesOnOscillators)
{
    UserSampleHome home("sfz-import");
    const auto src = scratchFolder("sfz-src");
    writeWav(src.getChildFile("c.wav"));
    writeWav(src.getChildFile("d.wav"));
    const auto sfz = src.getChildFile("Piano.sfz");
    sfz.replaceWithText("<region> sample=c.wav lokey=36 hikey=47 pitch_keycenter=40 ampeg_sustain=50\n"
                        "<region> sample=d.wav lokey=48 hikey=59 pitch_keycenter=50 end=1999\n"
                        "<region> sample=c.wav lokey=36 hikey=59 lovel=64 pitch_keycenter=45\n"
                        "<region> sample=d.wav lokey=36 hikey=59 trigger=release pitch_keycenter=47\n"
                        "<region> sample=missing.wav key=70\n");
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    EXPECT_EQ(1, target.resets);
    EXPECT_EQ(1, target.finished);
    ASSERT_EQ(3u, target.placed.size());
    EXPECT_EQ("User Samples/Piano", target.placed[0].name);
    EXPECT_EQ(36, target.placed[0].keyLow);
    EXPECT_EQ(59, target.placed[0].keyHigh);
    EXPECT_EQ("User Samples/Piano 1", target.placed[1].name);
    EXPECT_EQ(1, std::count_if(target.placed.begin(), target.placed.end(), [](auto& p) { return p.layer == 1; }));
    EXPECT_TRUE(target.releaseTrigger[1]);
    EXPECT_EQ(63, target.amp[0].sustain);

    auto first = makeEngine();
    first->setFile(Samples::getUserSampleFile("User Samples/Piano"));
    first->load(false);
    ASSERT_EQ(2, first->getVariation(0).prop.zoneCount);
    const auto& d = first->getZone(0, 1);
    EXPECT_EQ(50, d.rootKey);
    EXPECT_EQ(1998, d.end);

    FakeTarget again;
    ASSERT_TRUE(InstrumentImport::importInstrument(again, sfz, "User Samples", 0));
    EXPECT_EQ("User Samples/Piano 3", again.placed[0].name);
}

TEST(InstrumentImport, EqualRootsFillVariationsAndPositionsPastTheLastAreSkipped)
{
    UserSampleHome home("sfz-variations");
    const auto src = scratchFolder("sfz-var");
    writeWav(src.getChildFile("a.wav"));
    juce::String text;
    for (int i = 0; i < 17; ++i)
        text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=60\n";
    text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=61 seq_position=17\n";
    text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=62 seq_position=0\n";
    const auto sfz = src.getChildFile("Choir.sfz");
    sfz.replaceWithText(text);
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    auto engine = makeEngine();
    engine->setFile(Samples::getUserSampleFile(target.placed.at(0).name));
    engine->load(false);
    EXPECT_EQ(16, engine->getProps().variationCount);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(1, engine->getVariation(v).prop.zoneCount) << v;
}

TEST(InstrumentImport, TheDialogChoosesDestinationAndInstrumentOrCancels)
{
    UserSampleHome home("sfz-dialog");
    const auto src = scratchFolder("sfz-dialog");
    writeWav(src.getChildFile("a.wav"));
    const auto sfz = src.getChildFile("Bells.sfz");
    sfz.replaceWithText("<region> sample=a.wav\n");
    struct Dialog : InstrumentDialogHost
    {
        void showInstrumentDialog(SampleEditorEngine& engine, const juce::File&, const juce::StringArray& list,
                                  std::function<void(bool, int)> done) override
        {
            instruments = list;
            std::strcpy(engine.getImport().destination, "User Samples");
            done(accept, 0);
        }
        bool accept = false;
        juce::StringArray instruments;
    };
    auto dialog = std::make_shared<Dialog>();
    auto target = std::make_shared<FakeTarget>();
    InstrumentImport::importSFZ(dialog, target, sfz);
    EXPECT_EQ(juce::StringArray{"Default"}, dialog->instruments);
    EXPECT_EQ(0, target->resets);
    dialog->accept = true;
    InstrumentImport::importSFZ(dialog, target, sfz);
    ASSERT_EQ(1u, target->placed.size());
    EXPECT_EQ("User Samples/Bells", target->placed[0].name);
}

// Reading comes first: a broken instrument must not cost the user the current sound.
TEST(InstrumentImport, EmptyOrDamagedInstrumentsLeaveTheSound)
{
    UserSampleHome home("sfz-damaged");
    const auto src = scratchFolder("sfz-damaged");
    src.getChildFile("Empty.sfz").replaceWithText("// nothing here\n");
    src.getChildFile("Gone.sfz").replaceWithText("<region> sample=gone.wav\n");
    auto font = makeSoundFont({std::vector<i16>(2000, 1000)}, {{0, 127, 60, 0, false}});
    src.getChildFile("Cut.sf2").replaceWithData(font.getData(), font.getSize() / 3);
    src.getChildFile("Noise.SF2").replaceWithText("RIFF....junk");
    for (const char* name : {"Empty.sfz", "Gone.sfz", "Cut.sf2", "Noise.SF2", "Missing.sfz"})
    {
        FakeTarget target;
        EXPECT_FALSE(InstrumentImport::importInstrument(target, src.getChildFile(name), "User Samples", 0)) << name;
        EXPECT_EQ(0, target.resets) << name;
    }
}

TEST(InstrumentImport, SoundFontRegionsWriteOnlyTheirOwnSample)
{
    UserSampleHome home("sf2-import");
    const auto src = scratchFolder("sf2-src");
    std::vector<i16> low(3000), high(5000);
    for (std::size_t i = 0; i < low.size(); ++i)
        low[i] = i16(i);
    for (std::size_t i = 0; i < high.size(); ++i)
        high[i] = i16(-1 - int(i));
    const auto font = makeSoundFont({low, high}, {{0, 63, 61, 0, true}, {64, 127, 61, 1, false}});
    const auto file = src.getChildFile("Grand.SF2");
    file.replaceWithData(font.getData(), font.getSize());
    EXPECT_EQ(juce::StringArray{"Grand"}, InstrumentImport::listInstruments(file));

    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0));
    ASSERT_EQ(1u, target.placed.size());
    const auto folder = Samples::getUserSampleFile(target.placed[0].name).getParentDirectory();
    const auto lengthOf = [](const juce::File& wav) {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
        return reader != nullptr ? int(reader->lengthInSamples) : -1;
    };
    EXPECT_EQ(3000, lengthOf(folder.getChildFile("C#4.wav")));
    EXPECT_EQ(5000, lengthOf(folder.getChildFile("C#4_2.wav")));

    auto engine = makeEngine();
    engine->setFile(Samples::getUserSampleFile(target.placed[0].name));
    engine->load(false);
    ASSERT_EQ(2, engine->getProps().variationCount);
    const auto& looped = engine->getZone(0, 0);
    EXPECT_EQ(1, looped.loopOn);
    EXPECT_EQ(100, looped.loopStart);
    EXPECT_EQ(2899, looped.end);
    EXPECT_EQ(4999, engine->getZone(1, 0).end);
}

#include "content/samples/OSInstrumentTarget.h"
#include "engine/OrvelAudioProcessor.h"

// The engine as the target: a fresh sound of layers and sample oscillators with the zones' ranges.
TEST(InstrumentImport, EngineGetsLayersAndSampleOscillators)
{
    UserSampleHome home("sfz-engine");
    const auto src = scratchFolder("sfz-engine");
    writeWav(src.getChildFile("a.wav"));
    const auto sfz = src.getChildFile("Harp.sfz");
    sfz.replaceWithText("<region> sample=a.wav lokey=40 hikey=50 lovel=1 hivel=100 pitch_keycenter=45 pan=50\n"
                        "<region> sample=a.wav lokey=40 hikey=50 trigger=release pitch_keycenter=45\n");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();
    OSInstrumentTarget target(os);
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    const auto& preset = *os.currentPreset;
    EXPECT_EQ(1, preset.layer(0).properties.enable);
    EXPECT_STREQ("layer1", preset.layer(0).properties.name);
    EXPECT_EQ(32, preset.layer(0).amp.pan);
    EXPECT_STREQ("layer2", preset.layer(1).properties.name);
    EXPECT_EQ(1, preset.layer(1).properties.trigMode);
    EXPECT_EQ(1, preset.layer(0).sourceOsc.oscillators[0] + preset.layer(0).sourceOsc.oscillators[1]);
    int found = 0;
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& osc = preset.osc[slot];
        EXPECT_EQ(kOscSample, osc.type);
        EXPECT_EQ(1, osc.rangesOn);
        EXPECT_EQ(40, osc.keyLow);
        EXPECT_EQ(50, osc.keyHigh);
        found += juce::String(preset.oscNames[slot].name).startsWith("User Samples/Harp") ? 1 : 0;
    }
    EXPECT_EQ(2, found);

    // A broken instrument leaves this sound alone.
    src.getChildFile("Broken.sfz").replaceWithText("<region>");
    EXPECT_FALSE(InstrumentImport::importInstrument(target, src.getChildFile("Broken.sfz"), "User Samples", 0));
    EXPECT_STREQ("layer1", os.currentPreset->layer(0).properties.name);
}

// Instrument files come from anywhere: damaged copies of a good one are read without reading outside them.
TEST(InstrumentImport, DamagedCopiesAreReadSafely)
{
    const auto font = makeSoundFont({std::vector<i16>(500, 7), std::vector<i16>(300, -7)},
                                    {{0, 63, 61, 0, true}, {64, 127, 62, 1, false}});
    juce::Random random(1234);
    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock damaged(font);
        auto* bytes = static_cast<u8*>(damaged.getData());
        for (int k = 0; k < 1 + round % 8; ++k)
            bytes[random.nextInt(int(damaged.getSize()))] = u8(random.nextInt(256));
        if (round % 5 == 0) damaged.setSize(std::size_t(random.nextInt(int(damaged.getSize()))));
        Sf2Instrument sf2{juce::File()};
        const orvel::test::GuardedMemory guarded(damaged.getData(), damaged.getSize());
        if (sf2.loadRegionsFrom(guarded.data, damaged.getSize()))
            for (int i = 0; i < sf2.getNumRegions(); ++i)
            {
                const auto* r = sf2.regionAt(i);
                EXPECT_LE(r->sample->start, r->offset);
                EXPECT_LE(r->end, r->sample->end);
                EXPECT_LE(r->loopEnd, r->sample->end);
            }

        juce::String text = "<group> lovel=3 <region> sample=a b.wav key=c#4 loop_mode=loop_sustain <region>";
        auto chars = text.toStdString();
        chars[std::size_t(random.nextInt(int(chars.size())))] = char(random.nextInt(128));
        SfzInstrument sfz{juce::File()};
        sfz.parse(juce::String(chars.substr(0, std::size_t(random.nextInt(int(chars.size()) + 1)))));
        for (int i = 0; i < sfz.getNumRegions(); ++i)
            EXPECT_LE(sfz.regionAt(i)->lokey, 127);
    }
}

TEST(InstrumentImport, Sf2NamesInACodePageAreReadAsWindows1252)
{
    // Twenty name bytes without a terminator, the last one a Latin-1 e acute (a UTF-8 lead byte read alone).
    const auto font = makeSoundFont({std::vector<i16>(64, 100)}, {{0, 127, 60, 0, false}}, "Nineteen chars Cafe");
    const auto* bytes = static_cast<const char*>(font.getData());
    const auto at = std::search(bytes, bytes + font.getSize(), "Nineteen", "Nineteen" + 8) - bytes;
    auto fixed = font;
    static_cast<char*>(fixed.getData())[at + 19] = '\xe9';
    orvel::test::GuardedMemory guarded(fixed.getData(), fixed.getSize());
    Sf2Instrument sf2{juce::File()};
    ASSERT_TRUE(sf2.loadRegionsFrom(guarded.data, fixed.getSize()));
    ASSERT_EQ(sf2.getNumSubsounds(), 1);
    EXPECT_EQ(sf2.getSubsoundName(0), juce::String::fromUTF8("Nineteen chars Cafe\xc3\xa9"));
}

TEST(InstrumentImport, SfzKeysFromNamesAndNumbers)
{
    struct Case
    {
        const char* text;
        int expected;
    } cases[] = {{"c4", 60}, {"C#4", 61}, {"eb-1", 3}, {"a0", 21}, {"127", 127}, {" 60 ", 60}, {"", -7},
                 {"h4", -7}, {"c", -7}, {"c4x", -7},
                 // Far out numbers are no keys: before, the octave's twelve-fold overflowed.
                 {"a444444444444", -7}, {"99999999999", -7}, {"-2147483648", -7}};
    for (const auto& c : cases)
        EXPECT_EQ(SfzInstrument::parseKey(c.text, -7), c.expected) << c.text;
}
