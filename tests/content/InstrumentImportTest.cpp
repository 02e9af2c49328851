// SFZ and SF2 instruments read, grouped into zones and written as user samples (what the sound gets is
// checked by rendering in InstrumentImportPlaybackTest).
#include "LogCapture.h"
#include "UserSampleTestSupport.h"
#include "content/samples/InstrumentImport.h"
#include "content/samples/Sf2Instrument.h"
#include "content/samples/SfzInstrument.h"
#include "dsp/generators/SampleZone.h"
#include "foundation/TextUtilities.h"
#include "support/GuardedMemory.h"
#include "support/Sf2Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include <sys/stat.h>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
// Records what the import asks of a sound instead of building one, so a test can read back layers,
// envelopes and placements without an engine. The failure tests rely on resets: it counts
// resetSound, and a count of 0 shows that the import gave up before it touched the sound.
struct FakeTarget : InstrumentImportTarget
{
    FakeTarget() { UserSampleRecords::setDefaults(remembered); }
    void resetSound() override { ++resets; }
    void nameSound(const juce::String&) override {}
    bool isLayerEnabled(int layer) override { return enabled[layer]; }
    // Enabling the layer here matters for later calls: isLayerEnabled reports it from then on, as
    // long as this target lives. Importing twice into one target therefore starts from the layers
    // of the first run, because resetSound does nothing but count.
    void createLayer(int layer, const LayerAmp& a, bool release) override
    {
        enabled[layer] = true;
        amp[layer] = a;
        releaseTrigger[layer] = release;
    }
    void clearLayerSolo(int) override {}
    // Slots are handed out by the number of placements so far: with none placed the answer is 0,
    // with 63 it is 63, and from 64 on it is -1. The answer moves on when placeSample is called,
    // so two calls without a placement between them return the same slot.
    int findFreeOscillator() override { return placed.size() < 64 ? int(placed.size()) : -1; }
    void placeSample(int slot, int layer, const PlacedSample& s) override { placed.push_back({slot, layer, s}); }
    void finish() override { ++finished; }
    IMPORT_PRESET& getRememberedOptions() override { return remembered; }
    // The 4 makes key 60 "C4", so 36 is "C2" and 61 is "C#4". The report of left out zones is
    // compared with names spelled this way.
    juce::String getNoteName(int key) override { return juce::MidiMessage::getMidiNoteName(key, true, true, 4); }

    struct Placed
    {
        int slot, layer;
        PlacedSample sample;
    };
    int resets = 0, finished = 0;
    bool enabled[InstrumentImport::kMaxLayers] = {};
    bool releaseTrigger[InstrumentImport::kMaxLayers] = {};
    LayerAmp amp[InstrumentImport::kMaxLayers];
    std::vector<Placed> placed;
    IMPORT_PRESET remembered;
};

// The parent folder is created first so that a caller can name a file in a subfolder, such as
// "sub/ok.wav". The default of 3000 frames is the number a zone's end is compared with where a
// region gives no end of its own.
void writeWav(const juce::File& file, int frames = 3000)
{
    juce::WavAudioFormat format;
    file.getParentDirectory().createDirectory();
    writeAudioFile(file, format, 1, frames, 44100, {});
}

// Reads a written user sample back from its file, so the zone checks cover what was saved and not
// just what the target was told.
std::unique_ptr<SampleEditorEngine> loadSample(const juce::String& name)
{
    auto engine = makeEngine();
    engine->setFile(Samples::getUserSampleFile(name));
    engine->load(false);
    return engine;
}

// A font of one preset "Grand" over one instrument whose zones each play one sample over their keys.
struct FontZone
{
    // Both ends belong to the zone: 0 to 63 and 64 to 127 split the keyboard without a gap or an
    // overlap.
    u8 lokey, hikey;
    u8 root;
    // Index into the sample data given to makeFont, counted from 0.
    u16 sample;
    // Decides the zone's sample mode alone. The loop points are set on the sample whether or not a
    // zone uses them.
    bool loop;
};

// Builds the font in memory; callers change presets, names or samples before they write it or turn
// it into bytes. Each entry of data becomes one sample at 22050 Hz with a loop from frame 100 to
// 100 before its end, so 3000 frames loop from 100 to 2900.
Sf2Writer makeFont(const std::vector<std::vector<i16>>& data, const std::vector<FontZone>& zones)
{
    Sf2Writer font;
    for (const auto& d : data)
    {
        Sf2Writer::Sample s;
        s.frames = u32(d.size());
        // The frames are captured by copy because they are asked for when the font is written, and
        // by then the vectors the caller passed, often temporaries, are gone.
        s.frame = [d](u32 i) { return d[i]; };
        s.loopStart = 100;
        s.loopEnd = s.frames - 100;
        s.rate = 22050;
        font.samples.push_back(s);
    }
    Sf2Writer::Instrument piano;
    piano.name = "Piano";
    // The order within a zone counts in a sound font: the key range has to come first and the
    // sample id last, since the id ends the zone's list.
    for (const auto& z : zones)
        piano.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(z.lokey, z.hikey)},
                               {Sf2Writer::kOverridingRootKey, z.root},
                               {Sf2Writer::kSampleModes, z.loop ? 1 : 0},
                               {Sf2Writer::kSampleId, z.sample}});
    font.instruments.push_back(piano);
    Sf2Writer::Preset grand;
    grand.name = "Grand";
    // The preset's single zone has no key range, so the instrument's own zones decide which keys
    // sound.
    grand.zones.push_back({{Sf2Writer::kInstrument, 0}});
    font.presets.push_back(grand);
    return font;
}

// Returns -1 for a file that is missing or is no readable WAV, which no expected length equals, so
// the comparison fails instead of the test crashing. The reader owns the stream, and the true has
// the stream deleted as well when no reader can be made.
int wavLength(const juce::File& wav)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
    return reader != nullptr ? int(reader->lengthInSamples) : -1;
}
} // namespace

// Parses text directly, so none of the named files has to exist; the path given to the instrument
// is just the base its sample paths are resolved against.
TEST(InstrumentImport, SfzOpcodesAreReadAsTheFormatDefinesThem)
{
    SfzInstrument sfz{juce::File("/instruments/Test.sfz")};
    // The text packs several rules together. A sample name may hold spaces and ends where the next
    // opcode begins, the group's velocities and release pass to the regions below it, a default
    // path may end in a backslash, and comments may stand on a line of their own or between
    // opcodes.
    sfz.parse("// comment\n<control> default_path=Samples\\\n<group> lovel=10 hivel=90 ampeg_release=1.5\n"
              "<region> sample=Grand C4.wav key=c4 /* inline */ <region> sample=b.wav lokey=C#4 hikey=a4 "
              "pitch_keycenter=Db4 trigger=release seq_position=3 loop_mode=loop_continuous loop_start=10 "
              "loop_end=900 offset=5 end=999 frobnicate=1\n"
              "<region>sample=c.wav tune=-30 transpose=-12 pitch_keytrack=50 end=1 lokey=c-1 hikey=g9");
    ASSERT_EQ(3, sfz.getNumRegions());
    const auto* a = sfz.regionAt(0);
    // The name keeps its space and loses the suffix: "Grand C4.wav" followed by "key=" is read as
    // "Grand C4".
    EXPECT_EQ("Grand C4", a->sample->name);
    EXPECT_EQ("Samples", a->sample->file.getParentDirectory().getFileName());
    // A single "key" sets three values at once: the lowest key, the highest key and the root, here
    // 60 for each.
    EXPECT_EQ(60, a->lokey);
    EXPECT_EQ(60, a->hikey);
    EXPECT_EQ(60, a->pitchKeycenter);
    EXPECT_EQ(10, a->lovel);
    EXPECT_EQ(1.5f, a->ampegRelease);
    EXPECT_EQ(0, a->end) << "no end plays the whole file";

    const auto* b = sfz.regionAt(1);
    // Note names are read in either case and with either accidental: C#4 and Db4 are both 61, and
    // a4 is 69.
    EXPECT_EQ(61, b->lokey);
    EXPECT_EQ(69, b->hikey);
    EXPECT_EQ(61, b->pitchKeycenter);
    EXPECT_TRUE(b->isRelease());
    EXPECT_EQ(3, b->seqPosition);
    EXPECT_EQ(InstrumentRegion::LoopMode::loopContinuous, b->loopMode);
    // An offset names the first frame played, so it is taken over as it stands, unlike the two
    // ends below.
    EXPECT_EQ(5, b->offset);
    // "end" and "loop_end" name the last frame played: the record's ends lie one after it.
    EXPECT_EQ(1000, b->end);
    EXPECT_EQ(10, b->loopStart);
    EXPECT_EQ(901, b->loopEnd);
    EXPECT_TRUE(sfz.getErrors().contains("frobnicate"));

    const auto* c = sfz.regionAt(2);
    // Semitones and cents are summed in cents: -12 x 100 - 30 = -1230.
    EXPECT_EQ(-1230, c->pitchOffset());
    EXPECT_EQ(50, c->keyTracking);
    EXPECT_EQ(0, c->end) << "an end below 2 plays the whole file";
    // The lowest and highest names that are still keys: c-1 is 0 and g9 is 127.
    EXPECT_EQ(0, c->lokey);
    EXPECT_EQ(127, c->hikey);

    // The fallback of -5 lies outside 0 to 127, so a failed parse can't be mistaken for a key.
    // Refused are a letter that names no note, a note without an octave, characters after the
    // octave and empty text; a plain number such as "64" is taken as the key itself.
    for (const auto& [name, key] : std::vector<std::pair<const char*, int>>{
             {"c4", 60}, {"C#4", 61}, {"db4", 61}, {"b3", 59}, {"bb3", 58}, {"c-1", 0}, {"g9", 127}, {"64", 64},
             {"h4", -5}, {"c", -5}, {"c4x", -5}, {"", -5},
             // An octave far out would overflow twelve-fold on the way.
             {"a444444444444", -5}})
        EXPECT_EQ(key, SfzInstrument::parseKey(name, -5)) << name;
}

// Grouping decides which regions share a user sample. Neighbouring key ranges with the same
// velocities and trigger join into one zone, regions equal in all of these become its variations,
// and whatever overlaps or lies apart gets a zone of its own.
TEST(InstrumentImport, OverlappingKeysStayApartAndOnlyEqualRegionsBecomeVariations)
{
    // The root stays at 60 for all seven regions, so that nothing but keys, velocities and trigger
    // can separate them.
    const auto region = [](u8 lo, u8 hi, u8 lovel, bool release, int root = 60) {
        InstrumentRegion r;
        r.lokey = lo, r.hikey = hi, r.lovel = lovel, r.pitchKeycenter = root;
        r.trigger = release ? InstrumentRegion::Trigger::release : InstrumentRegion::Trigger::attack;
        return r;
    };
    // Key splits sharing a root, a velocity layer, a release region, a split apart, a region over keys that
    // others already play, and a round robin of the first split.
    InstrumentRegion rs[] = {region(48, 59, 0, false), region(36, 47, 0, false), region(36, 47, 64, false),
                             region(48, 59, 0, true),  region(80, 90, 0, false), region(40, 52, 0, false),
                             region(36, 47, 0, false)};
    // The groups refer to these very regions rather than to copies, as the address comparison
    // below shows, so the array has to outlive the zones.
    std::vector<InstrumentRegion*> all;
    for (auto& r : rs)
        all.push_back(&r);
    const auto zones = InstrumentImport::groupRegions(all);
    ASSERT_EQ(5u, zones.size());
    // The area holds keys across and velocities down: x is the lowest key, y the lowest velocity,
    // and the sizes count both ends. Keys 36 to 47 and 48 to 59 join to 36 to 59, which is 24 keys
    // wide.
    EXPECT_EQ(juce::Rectangle<int>(36, 0, 24, 128), zones[0].area);
    ASSERT_EQ(2u, zones[0].slots.size());
    // Slots are ordered by key and not by place in the input: the region from 48 comes first in
    // the array but lands in the second slot.
    EXPECT_EQ(36, zones[0].slots[0].first().lokey);
    EXPECT_EQ(2u, zones[0].slots[0].variations.size()) << "the equal region is its round robin";
    // The zone has as many variations as its fullest slot: two for keys 36 to 47 and one for 48 to
    // 59 give 2.
    EXPECT_EQ(2, zones[0].variationCount());
    EXPECT_EQ(&rs[0], &zones[0].slots[1].regionFor(1)) << "a split without a second region plays its own again";
    // The same keys from velocity 64 up can sound together with the full-range region, so they
    // form a zone of their own instead of a variation.
    EXPECT_EQ(64, zones[1].area.getY());
    EXPECT_EQ(juce::Rectangle<int>(40, 0, 13, 128), zones[2].area) << "overlapping keys sound on their own";
    // The release region covers keys 48 to 59 like the first split, yet its trigger keeps it out
    // of that split's variations.
    EXPECT_TRUE(zones[3].isRelease);
    // Keys 60 to 79 are played by no region, and this gap keeps 80 to 90 from joining the first
    // zone.
    EXPECT_EQ(80, zones[4].area.getX());

    // In a sound font equal regions sound together: the second one gets a zone of its own.
    EXPECT_EQ(6u, InstrumentImport::groupRegions(all, false).size());
}

// Follows an SFZ file through the whole import: regions are grouped, each group is written as a
// numbered user sample, and the samples are placed on layers. The written sample is then loaded
// again to check its zones.
TEST(InstrumentImport, SfzZonesBecomeNumberedUserSamplesOnOscillators)
{
    UserSampleHome home("sfz-import");
    const auto src = scratchFolder("sfz-src");
    writeWav(src.getChildFile("c.wav"));
    writeWav(src.getChildFile("d.wav"));
    const auto sfz = src.getChildFile("Piano.sfz");
    // The first two regions are neighbours in the keys and share one sample although their roots
    // differ. The third lies over both from velocity 64, and the fourth answers to the release.
    // The fifth names a file that isn't there, which must cost that region alone and not the
    // import.
    sfz.replaceWithText("<region> sample=c.wav lokey=36 hikey=47 pitch_keycenter=40 ampeg_sustain=50\n"
                        "<region> sample=d.wav lokey=48 hikey=59 pitch_keycenter=50 end=1999 ampeg_sustain=50\n"
                        "<region> sample=c.wav lokey=36 hikey=59 lovel=64 pitch_keycenter=45\n"
                        "<region> sample=d.wav lokey=36 hikey=59 trigger=release pitch_keycenter=47\n"
                        "<region> sample=missing.wav key=70\n");
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    EXPECT_EQ(1, target.resets);
    EXPECT_EQ(1, target.finished);
    // Five regions give three placements: two are zones of one sample, two get a sample each, and
    // the one without a file is dropped.
    ASSERT_EQ(3u, target.placed.size());
    EXPECT_EQ("User Samples/Piano", target.placed[0].sample.sampleName);
    // The placement covers the joined range of the sample's zones, 36 to 47 and 48 to 59.
    EXPECT_EQ(36, target.placed[0].sample.keyLow);
    EXPECT_EQ(59, target.placed[0].sample.keyHigh);
    EXPECT_EQ("User Samples/Piano 1", target.placed[1].sample.sampleName);
    // The release region needs a layer of its own, because the release trigger is a property of
    // the whole layer.
    EXPECT_EQ(1, std::count_if(target.placed.begin(), target.placed.end(), [](auto& p) { return p.layer == 1; }));
    EXPECT_TRUE(target.releaseTrigger[1]);
    // With a knob that goes up to 127, 90 gives (90 / 127) squared, about 0.5, which is the 50
    // percent asked for.
    EXPECT_EQ(90, target.amp[0].sustain) << "half the amplitude: the envelope squares its knob";

    const auto first = loadSample("User Samples/Piano");
    ASSERT_EQ(2, first->getVariation(0).prop.zoneCount);
    const auto& c = first->getZone(0, 0);
    const auto& d = first->getZone(0, 1);
    EXPECT_EQ(36, c.lowKey);
    EXPECT_EQ(47, c.highKey);
    // No end was given, so the zone runs to the length of the file, the 3000 frames written above.
    EXPECT_EQ(3000, c.end);
    EXPECT_EQ(48, d.lowKey);
    EXPECT_EQ(59, d.highKey);
    EXPECT_EQ(50, d.rootKey);
    EXPECT_EQ(2000, d.end) << "frame 1999 is the last one played";

    // The first run took "Piano", "Piano 1" and "Piano 2", so the second one starts at 3 and
    // leaves the earlier samples as they are.
    FakeTarget again;
    ASSERT_TRUE(InstrumentImport::importInstrument(again, sfz, "User Samples", 0));
    EXPECT_EQ("User Samples/Piano 3", again.placed[0].sample.sampleName);
}

// A user sample holds 16 variations. Seventeen equal regions fill them and the last one is
// dropped, without the import failing or a second sample being started.
TEST(InstrumentImport, EqualRootsFillVariationsAndPositionsPastTheLastAreSkipped)
{
    UserSampleHome home("sfz-variations");
    const auto src = scratchFolder("sfz-var");
    writeWav(src.getChildFile("a.wav"));
    juce::String text;
    for (int i = 0; i < 17; ++i)
        text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=60\n";
    // Sequence positions count from 1, so 17 is one past the last variation and 0 comes before the
    // first. Both regions have roots of their own, so they can't pass for one of the equal ones:
    // if kept, they would show as a further zone or a further placement.
    text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=61 seq_position=17\n";
    text << "<region> sample=a.wav lokey=60 hikey=60 pitch_keycenter=62 seq_position=0\n";
    const auto sfz = src.getChildFile("Choir.sfz");
    sfz.replaceWithText(text);
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    ASSERT_EQ(1u, target.placed.size());
    const auto engine = loadSample(target.placed[0].sample.sampleName);
    EXPECT_EQ(16, engine->getProps().variationCount);
    // Exactly one zone in each variation shows that the equal regions were spread out, and that
    // neither region with an odd position slipped in beside them.
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(1, engine->getVariation(v).prop.zoneCount) << v;
    // One source serves every variation of the same file.
    EXPECT_EQ(1, engine->getFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.wav"));
}

TEST(InstrumentImport, TheDialogChoosesAndTheImportRunsOnItsOwnThreadOrStops)
{
    UserSampleHome home("sfz-dialog");
    const auto src = scratchFolder("sfz-dialog");
    writeWav(src.getChildFile("a.wav"));
    const auto sfz = src.getChildFile("Bells.sfz");
    sfz.replaceWithText("<region> sample=a.wav\n");
    // Answers the dialog at once from inside the call: accept stands for the button pressed, and
    // stop cancels the import as soon as it starts. What the import reports is kept for the
    // checks.
    struct Dialog : InstrumentDialogHost
    {
        void showInstrumentDialog(SampleEditorEngine& engine, const juce::File&, const juce::StringArray& list,
                                  std::function<void(bool, int)> done) override
        {
            instruments = list;
            // The destination is chosen in the engine's import options and not passed to done, so
            // it has to be set before done is called.
            std::strcpy(engine.getImport().destination, "User Samples");
            done(accept, 0);
        }
        void importStarted(std::shared_ptr<InstrumentImportProgress> p) override
        {
            progress = p;
            // Cancelling from within this callback makes the stop certain: a cancel sent later
            // could reach an import that had already finished.
            if (stop) p->cancel();
        }
        void importEnded(bool imported, const juce::StringArray&) override { ended = imported ? 1 : 0; }
        bool accept = false, stop = false;
        // -1 means that no end was reported yet, 0 that the import ended without a sound, and 1
        // that it succeeded.
        int ended = -1;
        std::shared_ptr<InstrumentImportProgress> progress;
        juce::StringArray instruments;
    };
    // Both are shared pointers because importSFZ returns before the import has ended and still
    // needs them until then.
    auto dialog = std::make_shared<Dialog>();
    auto target = std::make_shared<FakeTarget>();
    InstrumentImport::importSFZ(dialog, target, sfz);
    // An SFZ file holds a single instrument, so the list has one entry under a fixed name; index 0
    // is the one to choose.
    EXPECT_EQ(juce::StringArray{"Default"}, dialog->instruments);
    EXPECT_EQ(nullptr, dialog->progress) << "a cancelled dialog starts nothing";

    // Stopped while it runs: the sound and the destination stay as they were.
    dialog->accept = dialog->stop = true;
    InstrumentImport::importSFZ(dialog, target, sfz);
    // The end is reported some time after importSFZ returns, so the test has to keep pumping until
    // the dialog has heard of it.
    ASSERT_TRUE(pumpUntil([&] { return dialog->ended >= 0; }));
    EXPECT_EQ(0, dialog->ended);
    EXPECT_EQ(0, target->resets);
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("Bells").exists());

    dialog->stop = false;
    // Without this reset the next wait would be satisfied at once by the result of the stopped
    // run.
    dialog->ended = -1;
    InstrumentImport::importSFZ(dialog, target, sfz);
    ASSERT_TRUE(pumpUntil([&] { return dialog->ended >= 0; }));
    EXPECT_EQ(1, dialog->ended);
    EXPECT_EQ(1.0, dialog->progress->getProgress());
    ASSERT_EQ(1u, target->placed.size());
    // The name carries no number, so the stopped run didn't leave "Bells" taken in the library.
    EXPECT_EQ("User Samples/Bells", target->placed[0].sample.sampleName);
}

// Reading comes first: a broken instrument must not cost the user the current sound.
TEST(InstrumentImport, EmptyOrDamagedInstrumentsLeaveTheSound)
{
    // Each file below fails at a different point, from text without a region to a font cut short.
    // All of them have to end the same way: a false result, no reset and no folder left behind.
    UserSampleHome home("sfz-damaged");
    const auto src = scratchFolder("sfz-damaged");
    src.getChildFile("Empty.sfz").replaceWithText("// nothing here\n");
    src.getChildFile("Gone.sfz").replaceWithText("<region> sample=gone.wav\n");
    // The sample path names the SFZ file itself: a file that exists and can be opened, but holds
    // no audio.
    src.getChildFile("NoAudio.sfz").replaceWithText("<region> sample=NoAudio.sfz\n");
    // Paths from the file that name no file with an end: reading them would never finish.
    ::mkfifo(src.getChildFile("pipe.wav").getFullPathName().toRawUTF8(), 0600);
    ::mkfifo(src.getChildFile("Pipe.sfz").getFullPathName().toRawUTF8(), 0600);
    ::mkfifo(src.getChildFile("Pipe.sf2").getFullPathName().toRawUTF8(), 0600);
    // A device that never runs out and a pipe that nobody writes to; either would hold up an
    // import that simply began to read.
    src.getChildFile("Device.sfz").replaceWithText("<region> sample=/dev/zero\n<region> sample=pipe.wav\n");
    // A sample whose last chunk claims far more than the file holds: refused as the user-sample import does.
    const auto claims = src.getChildFile("claims.wav");
    writeWav(claims);
    // A chunk header without a body: four letters, then a little-endian size of 0xE8000000, almost
    // 3.9 billion bytes. The length of 8 is given because the literal contains zero bytes, at
    // which a plain string would end.
    claims.appendData("bext\x00\x00\x00\xe8", 8);
    juce::MemoryBlock wav;
    claims.loadFileAsData(wav);
    // The size field at byte 4 counts what follows the first 8 bytes. It is brought up to date so
    // that the added chunk counts as part of the file; with the old size it would lie behind the
    // declared end and might never be looked at.
    const auto riffSize = juce::uint32(wav.getSize() - 8);
    std::memcpy(static_cast<char*>(wav.getData()) + 4, &riffSize, 4);
    claims.replaceWithData(wav.getData(), wav.getSize());
    src.getChildFile("Claims.sfz").replaceWithText("<region> sample=claims.wav\n");
    auto font = makeFont({std::vector<i16>(2000, 1000)}, {{0, 127, 60, 0, false}}).toMemory();
    // The first third keeps the start of the file intact while the sizes in it still promise the
    // rest.
    src.getChildFile("Cut.sf2").replaceWithData(font.getData(), font.getSize() / 3);
    // Begins with the right four letters and nothing usable after them. The suffix in capitals has
    // to lead to the sound font reader as well.
    src.getChildFile("Noise.SF2").replaceWithText("RIFF....junk");
    for (const char* name : {"Empty.sfz", "Gone.sfz", "NoAudio.sfz", "Device.sfz", "Claims.sfz", "Pipe.sfz", "Pipe.sf2",
                             "Cut.sf2", "Noise.SF2", "Missing.sfz"})
    {
        // A fresh target for each file, so that a reset is charged to the file that caused it.
        FakeTarget target;
        EXPECT_FALSE(InstrumentImport::importInstrument(target, src.getChildFile(name), "User Samples", 0)) << name;
        EXPECT_EQ(0, target.resets) << name;
    }
    // Folders are counted and not just audio files: an empty folder would already take the name
    // from the next import.
    EXPECT_EQ(0, Samples::getSampleFolder("User Samples").getNumberOfChildFiles(juce::File::findDirectories))
        << "nothing is left of a failed import";
}

// An instrument file names its samples, and the import copies them into the user's library: only files inside
// the instrument's own folder may be read, whatever route the path takes out of it.
TEST(InstrumentImport, SfzSamplesOutsideTheInstrumentsFolderAreRefusedRegionByRegion)
{
    UserSampleHome home("sfz-outside");
    const auto root = scratchFolder("sfz-outside");
    const auto src = root.getChildFile("Kit"), outside = root.getChildFile("Private");
    writeWav(src.getChildFile("sub/ok.wav"));
    writeWav(outside.getChildFile("secret.wav"));
    const auto secret = outside.getChildFile("secret.wav").getFullPathName();
    // Creating the links is asserted because a missing link would also be left out, as a file that
    // isn't there, and the checks on the result would then prove less.
    ASSERT_TRUE(outside.getChildFile("secret.wav").createSymbolicLink(src.getChildFile("link.wav"), true));
    ASSERT_TRUE(outside.createSymbolicLink(src.getChildFile("linked"), true));
    const auto sfz = src.getChildFile("Kit.sfz");
    // The log counts regions from 1 in this order. Regions 1 and 8 lie inside the folder, the
    // latter after going up and down again. Regions 2 to 7 leave it by a parent path, a full path,
    // a linked file, a linked folder, backslashes and a home path.
    sfz.replaceWithText("<region> sample=sub/ok.wav key=60\n"
                        "<region> sample=../Private/secret.wav key=62\n"
                        "<region> sample=" + secret + " key=62\n"
                        "<region> sample=link.wav key=63\n"
                        "<region> sample=linked/secret.wav key=64\n"
                        "<region> sample=sub\\..\\..\\Private\\secret.wav key=66\n"
                        "<region> sample=~/secret.wav key=67\n"
                        "<region> sample=sub/../sub/ok.wav key=61\n"
                        // Thousands of folder levels: judged without recursing once per level.
                        "<region> sample=" + juce::String::repeatedString("a/", 2000) + "x.wav key=70\n");
    LogCapture log;
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    ASSERT_EQ(1u, target.placed.size());
    const auto sample = loadSample(target.placed[0].sample.sampleName);
    // Keys 60 and 61 are neighbours, so the two accepted regions end up as zones of one sample,
    // ordered by key.
    ASSERT_EQ(2, sample->getVariation(0).prop.zoneCount) << "the two regions inside the folder";
    EXPECT_EQ(60, sample->getZone(0, 0).lowKey);
    EXPECT_EQ(61, sample->getZone(0, 1).lowKey);
    // Each refusal is logged once under its own number, so that the user can find the region in
    // the file.
    for (int region = 2; region <= 7; ++region)
        EXPECT_EQ(1, log.count("Region " + juce::String(region) + " refused")) << region;
    // The refusals have to name just the regions concerned; a region inside the folder that was
    // logged too would mislead.
    EXPECT_EQ(0, log.count("Region 1 refused"));
    EXPECT_EQ(0, log.count("Region 8 refused"));

    // A default path that climbs out takes every region with it: nothing is imported, and the log says why.
    const auto climb = src.getChildFile("Climb.sfz");
    // The sample name itself is harmless here. What matters is the path after the default path is
    // put in front, so the check has to come after the two are joined.
    climb.replaceWithText("<control> default_path=../Private/\n<region> sample=secret.wav\n");
    FakeTarget none;
    EXPECT_FALSE(InstrumentImport::importInstrument(none, climb, "User Samples", 0));
    EXPECT_EQ(0, none.resets);
    // The file gets a summary of its own, since no region is left that could be imported.
    EXPECT_EQ(1, log.count("every sample of Climb.sfz lies outside its folder"));
}

// Paths in instrument files are bytes in whatever code page their maker used: invalid UTF-8 is refused or read
// as Windows-1252, never handed on as it is (the string and path code would walk past its end).
TEST(InstrumentImport, SfzPathsThatAreNotUtf8AreReadAsACodePage)
{
    UserSampleHome home("sfz-codepage");
    const auto src = scratchFolder("sfz-codepage");
    // The names on disk are proper UTF-8. The literal is split before the last "e" because that
    // letter is a hex digit and would be read as part of the escape.
    writeWav(src.getChildFile(juce::String::fromUTF8("Caf\xc3\xa9/Mus\xc3\xa9" "e.wav")));
    writeWav(src.getChildFile(juce::String::fromUTF8("Caf\xc3\xa9/b.wav")));
    // Writes the bytes as they are. Passing them through a JUCE string would treat them as UTF-8
    // and spoil what the test is about.
    const auto write = [&](const char* name, std::string_view bytes) {
        const auto f = src.getChildFile(name);
        f.replaceWithData(bytes.data(), bytes.size());
        return f;
    };
    // Nine bytes that form no UTF-8 character: values that never occur in it, a continuation byte
    // without a start, and lead bytes whose followers are missing. The last one stands right
    // before ".wav", so a reader that trusts its announced length would swallow part of the
    // suffix.
    const std::string_view broken("<region>sample=\xff\xfe\xf8\x80\xc0\xe0\xf0\xc3\xed.wav", 28);
    ASSERT_EQ(28u, broken.size());
    {
        LogCapture log;
        FakeTarget target;
        // Bytes that can't be UTF-8 still make a path in the code page, but no such file exists,
        // so the import ends like one with a missing sample.
        EXPECT_FALSE(InstrumentImport::importInstrument(target, write("Broken.sfz", broken), "User Samples", 0));
        EXPECT_EQ(0, target.resets);
    }
    // In Windows-1252 the byte e9 is an accented e, which UTF-8 writes as c3 a9. The two cases put
    // it into the default path and the sample name, and into a folder before a backslash, so
    // conversion has to come before the path is split and looked up.
    const struct
    {
        const char* file;
        std::string_view text;
        const char* sampleName;
    } found[] = {
        {"Folder.sfz", "<control> default_path=Caf\xe9/\n<region> sample=Mus\xe9" "e.wav key=60\n", "Mus\xc3\xa9" "e"},
        {"Backslash.sfz", "<region> sample=Caf\xe9\\b.wav key=61\n", "b"},
    };
    for (const auto& c : found)
    {
        FakeTarget target;
        ASSERT_TRUE(InstrumentImport::importInstrument(target, write(c.file, c.text), "User Samples", 0)) << c.file;
        ASSERT_EQ(1u, target.placed.size()) << c.file;
        const auto sample = loadSample(target.placed[0].sample.sampleName);
        // A zone proves that the file was found on disk under its converted name, because a region
        // without a file gives none.
        EXPECT_EQ(1, sample->getVariation(0).prop.zoneCount) << c.file;
    }
    // Refused paths are named in the log as read, not as raw bytes.
    LogCapture log;
    // This path is refused for leaving the folder, which brings it into the log, and the log line
    // has to be valid text.
    FakeTarget target;
    EXPECT_FALSE(InstrumentImport::importInstrument(target, write("Out.sfz", "<region> sample=../Caf\xe9.wav\n"),
                                                    "User Samples", 0));
    EXPECT_EQ(1, log.count(juce::String::fromUTF8("../Caf\xc3\xa9")));
}

// An import into a library's folder on an installation with no library folder set is refused with the reason
// before anything is read or written.
TEST(InstrumentImport, ALibraryDestinationWithoutALibraryFolderIsRefused)
{
    UserSampleHome home("sfz-nolibrary");
    const auto src = scratchFolder("sfz-nolibrary");
    writeWav(src.getChildFile("a.wav"));
    const auto sfz = src.getChildFile("Pad.sfz");
    ASSERT_TRUE(sfz.replaceWithText("<region> sample=a.wav key=60\n"));
    // The library folder is shared by the whole process, so it is put back right after the import
    // and before the checks, whatever they find.
    const auto previous = getLibraryFolder();
    setLibraryFolder(juce::File());
    LogCapture log;
    FakeTarget target;
    // "Factory Pads" is not the user's own collection, so its samples would belong under the
    // library folder, and that is empty here.
    EXPECT_FALSE(InstrumentImport::importInstrument(target, sfz, "Factory Pads", 0));
    setLibraryFolder(previous);
    EXPECT_EQ(0, target.resets);
    EXPECT_TRUE(target.placed.empty());
    EXPECT_EQ(1, log.count("Instrument import: no library folder is set. Choose one in the settings, then import "
                           "Pad.sfz into \"Factory Pads\" again"));
    // With an empty library folder a joined path would begin at the root of the disk; these are
    // the places where stray files would turn up.
    EXPECT_FALSE(juce::File("/Samples/Factory Pads").exists());
    EXPECT_FALSE(juce::File("/Pad").exists());
}

TEST(InstrumentImport, SoundFontPresetsWriteOnlyTheirOwnSamplesWithExactEnds)
{
    UserSampleHome home("sf2-import");
    const auto src = scratchFolder("sf2-src");
    // The first two samples have values of their own, rising from 0 and falling from -1, and the
    // third is constant. Their lengths of 3000, 5000 and 7000 frames tell the written files apart.
    std::vector<i16> low(3000), high(5000), other(7000, 5);
    for (std::size_t i = 0; i < low.size(); ++i)
        low[i] = i16(i);
    for (std::size_t i = 0; i < high.size(); ++i)
        high[i] = i16(-1 - int(i));
    auto font = makeFont({low, high, other}, {{0, 63, 61, 0, true}, {64, 127, 61, 1, false}});
    // A second preset, over a sample the first one never plays.
    font.instruments.push_back({"Organ", {}, {{{Sf2Writer::kSampleId, 2}}}});
    // The numbers are the program and then the bank. Program 1 places this preset after "Grand" in
    // the list, so it is chosen with index 1.
    font.presets.push_back({"Organ", 1, 0, {}, {{{Sf2Writer::kInstrument, 1}}}});
    const auto file = src.getChildFile("Grand.SF2");
    ASSERT_TRUE(font.writeTo(file));
    EXPECT_EQ((juce::StringArray{"Grand", "Organ"}), InstrumentImport::listInstruments(file));

    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0));
    ASSERT_EQ(1u, target.placed.size());
    const auto folder = Samples::getUserSampleFile(target.placed[0].sample.sampleName).getParentDirectory();
    // The files are named after the root key: both samples have root 61, "C#4", so the second one
    // gets "_2" to keep it from overwriting the first. The lengths also show that nothing of the
    // neighbouring sample was taken along.
    EXPECT_EQ(3000, wavLength(folder.getChildFile("C#4.wav")));
    EXPECT_EQ(5000, wavLength(folder.getChildFile("C#4_2.wav")));
    // The third sample belongs to the other preset alone, and it must not be copied into this
    // one's folder.
    EXPECT_EQ(2, folder.getNumberOfChildFiles(juce::File::findFiles, "*.wav"));

    // Two splits over one root are two zones of one variation, each over its own keys.
    const auto engine = loadSample(target.placed[0].sample.sampleName);
    ASSERT_EQ(1, engine->getProps().variationCount);
    ASSERT_EQ(2, engine->getVariation(0).prop.zoneCount);
    const auto& looped = engine->getZone(0, 0);
    EXPECT_EQ(0, looped.lowKey);
    EXPECT_EQ(63, looped.highKey);
    // The zone keeps the font's rate; a wrong one would shift the pitch of each note.
    EXPECT_EQ(22050, looped.sampleRate);
    EXPECT_EQ(1, looped.loopOn);
    EXPECT_EQ(100, looped.loopStart);
    EXPECT_EQ(2900, looped.end) << "the loop ends where the font says, at its first frame after the loop";
    const auto& plain = engine->getZone(0, 1);
    EXPECT_EQ(64, plain.lowKey);
    // Without a loop the zone plays to the end of its sample, although the font gives this sample
    // loop points too.
    EXPECT_EQ(5000, plain.end);

    FakeTarget organ;
    ASSERT_TRUE(InstrumentImport::importInstrument(organ, file, "User Samples", 1));
    // The second preset's zone overrides no root, so the file takes its name from the sample's own
    // root, key 60.
    const auto organFolder = Samples::getUserSampleFile(organ.placed.at(0).sample.sampleName).getParentDirectory();
    EXPECT_EQ(7000, wavLength(organFolder.getChildFile("C4.wav")));
}

// A font's presets are listed, and chosen by their place in the list, as players list them: by bank, then by
// program, whatever their order in the file.
TEST(InstrumentImport, SoundFontPresetsAreListedByBankAndProgram)
{
    UserSampleHome home("sf2-order");
    struct Entry
    {
        const char* name;
        u16 bank, program;
    };
    // Sorted by bank and then by program these are 0/0, 0/1, 0/16, 0/48, 8/16 and 128/0. "Organ"
    // and "Detuned" share program 16, so a sort by program alone would put them next to each
    // other.
    const Entry inFile[] = {{"Kit", 128, 0}, {"Strings", 0, 48}, {"Organ", 0, 16},
                            {"Piano", 0, 0}, {"Detuned", 8, 16}, {"Bright", 0, 1}};
    // Each preset plays a sample of its own length.
    const auto lengthOf = [](int n) { return 1000 + 100 * n; };
    std::vector<std::vector<i16>> data;
    for (int n = 0; n < int(std::size(inFile)); ++n)
        data.push_back(std::vector<i16>(std::size_t(lengthOf(n)), i16(100 + n)));
    auto font = makeFont(data, {{0, 127, 60, 0, false}});
    font.presets.clear();
    font.instruments.resize(1);
    for (int n = 0; n < int(std::size(inFile)); ++n)
    {
        // The first instrument is the one makeFont made over sample 0. The others are added so
        // that instrument n plays sample n, whatever its preset's bank and program are.
        if (n > 0) font.instruments.push_back({inFile[n].name, {}, {{{Sf2Writer::kSampleId, u16(n)}}}});
        font.presets.push_back(
            {inFile[n].name, inFile[n].program, inFile[n].bank, {}, {{{Sf2Writer::kInstrument, u16(n)}}}});
    }
    const auto file = scratchFolder("sf2-order-src").getChildFile("Order.sf2");
    ASSERT_TRUE(font.writeTo(file));
    const juce::StringArray listed{"Piano", "Bright", "Organ", "Strings", "Detuned", "Kit"};
    EXPECT_EQ(listed, InstrumentImport::listInstruments(file));
    // For each of these three the place in the list differs from the place in the file: "Piano" is
    // 0 and 3, "Strings" 3 and 1, "Kit" 5 and 0. An index applied to the order of the file would
    // give the wrong length.
    for (const int index : {0, 3, 5})
    {
        FakeTarget target;
        ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", index)) << index;
        const auto wav = Samples::getUserSampleFile(target.placed.at(0).sample.sampleName).getSiblingFile("C4.wav");
        int n = 0;
        // Leads from the list back to the order in the file. It stops because each listed name
        // also occurs in the table.
        while (listed[index] != inFile[n].name)
            ++n;
        EXPECT_EQ(lengthOf(n), wavLength(wav)) << listed[index];
    }
}

// A font with 24-bit data: the sample's file keeps all 24 bits of every frame.
TEST(InstrumentImport, TwentyFourBitSoundFontSamplesKeepTheirLowBytes)
{
    UserSampleHome home("sf2-24bit");
    Sf2Writer font = makeFont({std::vector<i16>(1000)}, {{0, 127, 60, 0, false}});
    // The values run from -15000 to 15969, which fits 16 bits and covers both signs; a wrong sign
    // extension would show in the negative half.
    font.samples[0].frame = [](u32 i) { return i16(int(i) * 31 - 15000); };
    // The low byte of a frame is stored apart from its upper 16 bits. Here it wraps at 256, so
    // frame 37 has 259 - 256 = 3.
    font.samples[0].low = [](u32 i) { return u8(i * 7); };
    const auto file = scratchFolder("sf2-24bit-src").getChildFile("Deep.sf2");
    ASSERT_TRUE(font.writeTo(file));
    FakeTarget target;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0));
    const auto wav = Samples::getUserSampleFile(target.placed.at(0).sample.sampleName).getSiblingFile("C4.wav");
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
    ASSERT_NE(nullptr, reader);
    EXPECT_EQ(24u, reader->bitsPerSample);
    ASSERT_EQ(1000, reader->lengthInSamples);
    std::vector<int> frames(1000);
    int* channels[] = {frames.data(), nullptr};
    // The reader delivers integers with the sample in the top bits of 32, whatever the file's
    // depth, so 24 bits leave the lowest byte empty.
    ASSERT_TRUE(reader->read(channels, 1, 0, 1000, false));
    // The upper 16 bits are shifted by 16 and the low byte by 8. Frame 37 is therefore -13853 in
    // the upper part with a 3 below it. The step of 37 checks frames all over the sample without
    // testing each one.
    for (u32 i = 0; i < 1000; i += 37)
        EXPECT_EQ(int(u32(int(i) * 31 - 15000) << 16) | int(u8(i * 7)) << 8, frames[i]) << i;
}

// A decay that follows the key is taken at each region's middle key; over a wide region it is named as left out.
TEST(InstrumentImport, KeyFollowingDecayIsTakenAtTheRegionsKeys)
{
    Sf2Writer font;
    Sf2Writer::Sample s;
    s.frames = 2000;
    font.samples = {s};
    Sf2Writer::Instrument instrument;
    // Times are in timecents, 1200 to a doubling, and 100 per key lengthen the decay below key 60
    // and shorten it above. Key 36 gets 24 x 100 = 2400, two doublings or 4 seconds; key 84 gets
    // -2400, a quarter of a second.
    for (const auto& [low, high] : std::vector<std::pair<int, int>>{{36, 36}, {84, 84}, {0, 127}})
        instrument.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(low, high)},
                                    {Sf2Writer::kDecayVolEnv, 0}, // one second at key 60
                                    {Sf2Writer::kKeynumToVolEnvDecay, 100},
                                    {Sf2Writer::kSampleId, 0}});
    font.instruments.push_back(instrument);
    font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    const auto data = font.toMemory();
    // The data comes from memory, so the instrument needs no file behind it.
    Sf2Instrument sf2{juce::File()};
    ASSERT_TRUE(sf2.loadRegionsFrom(data.getData(), data.getSize()));
    ASSERT_EQ(3, sf2.getNumRegions());
    EXPECT_NEAR(4.0f, sf2.regionAt(0)->ampegDecay, 0.01f) << "two octaves down: four times as long";
    EXPECT_NEAR(0.25f, sf2.regionAt(1)->ampegDecay, 0.001f);
    // On a single key the decay is exact, so nothing may be reported. Over 0 to 127 one value has
    // to serve keys that differ by many octaves, and that is what the flag records.
    EXPECT_EQ(0u, sf2.regionAt(0)->unplayed);
    EXPECT_EQ(u32(InstrumentUnplayed::keyScaledEnvelope), sf2.regionAt(2)->unplayed);
}

// More volume envelopes than layers: close ones share a layer, and what the file uses that the sound does not play
// is told once per kind, however many regions use it.
TEST(InstrumentImport, EnvelopesBeyondTheLayersAreCombinedAndLeftOutKindsToldOnce)
{
    UserSampleHome home("sf2-many-envelopes");
    const auto src = scratchFolder("sf2-many-envelopes");
    Sf2Writer font;
    Sf2Writer::Instrument instrument;
    // Forty zones of three keys each reach up to key 119. Their decays step by 350 timecents, from
    // about 0.01 to 26 seconds, so that all of them differ while neighbours are close enough to be
    // combined.
    for (int z = 0; z < 40; ++z)
    {
        Sf2Writer::Sample s;
        s.frames = 2000;
        font.samples.push_back(s);
        instrument.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(z * 3, z * 3 + 2)},
                                    {Sf2Writer::kDecayVolEnv, -8000 + 350 * z},
                                    {Sf2Writer::kSustainVolEnv, 1000},
                                    {Sf2Writer::kInitialFilterFc, 8000},
                                    {Sf2Writer::kSampleId, z}});
    }
    font.instruments.push_back(instrument);
    font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    const auto file = src.getChildFile("Many.sf2");
    ASSERT_TRUE(font.writeTo(file));

    LogCapture log;
    FakeTarget target;
    juce::StringArray leftOut;
    // The left out list is an output and is filled even though the import succeeds. The null
    // pointer means that nobody follows the progress.
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0, nullptr, &leftOut));
    // Forty zones use a filter and many share an envelope, yet each kind takes a single line.
    EXPECT_EQ(2, leftOut.size()) << leftOut.joinIntoString("\n");
    EXPECT_TRUE(leftOut[0].startsWith("Filters")) << leftOut[0];
    EXPECT_TRUE(leftOut[1].contains("envelopes")) << leftOut[1];
    EXPECT_EQ(1, log.count("Filters are not played"));
    std::set<int> layers;
    std::set<i8> decays;
    for (const auto& p : target.placed)
    {
        // Layers are collected from the placements, so a layer that was created and then left
        // empty would not count.
        layers.insert(p.layer);
        decays.insert(target.amp[p.layer].decay);
    }
    // The lower bound keeps the import from passing by pressing everything into a few layers; the
    // upper one is what the sound can hold.
    EXPECT_GT(layers.size(), 8u);
    EXPECT_LE(layers.size(), std::size_t(InstrumentImport::kMaxLayers));
    EXPECT_EQ(layers.size(), decays.size()) << "each layer holds an envelope of its own";
}

// Envelopes the layers hold each as they are are not reported as combined, also where two of them come out as the
// same knobs (sustains of 69 and 77 dB).
TEST(InstrumentImport, EnvelopesThatFitTheLayersAreNotCalledCombined)
{
    UserSampleHome home("sf2-few-envelopes");
    const auto src = scratchFolder("sf2-few-envelopes");
    Sf2Writer font;
    Sf2Writer::Sample s;
    s.frames = 2000;
    font.samples = {s};
    Sf2Writer::Instrument instrument;
    // The sustains are 69 and 77 dB down, amplitudes of about 0.0004 and 0.0001. Both are
    // practically silent, yet the envelopes differ in the file, so a comparison by knobs alone
    // would take them for a combined pair.
    for (const int z : {0, 1})
        instrument.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(z * 60, z * 60 + 59)},
                                    {Sf2Writer::kDecayVolEnv, -2800},
                                    {Sf2Writer::kSustainVolEnv, z == 0 ? 690 : 770},
                                    {Sf2Writer::kSampleId, 0}});
    font.instruments.push_back(instrument);
    font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    const auto file = src.getChildFile("Few.sf2");
    ASSERT_TRUE(font.writeTo(file));
    FakeTarget target;
    juce::StringArray leftOut;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0, nullptr, &leftOut));
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.joinIntoString("\n");
}

// A sound font's sample longer than a sample may be is left out at the import, with its length in the report,
// and nothing of it is written; a font of nothing else imports nothing and says why.
TEST(InstrumentImport, SoundFontSamplesTooLongForASampleAreNamedAndNotWritten)
{
    // The long sample alone must make the import fail, while the other two cases still have
    // something to play and must succeed without it.
    struct Case
    {
        const char* what;
        bool alone;      // no zone that can play beside it
        bool rightOfPair; // the long sample is the right channel of a linked pair whose left is short
    };
    for (const auto& c : {Case{"alone", true, false}, Case{"beside a playable one", false, false},
                          Case{"the right channel of a pair", false, true}})
    {
        SCOPED_TRACE(c.what);
        UserSampleHome home("sf2-too-long");
        const auto src = scratchFolder("sf2-too-long");
        Sf2Writer font;
        Sf2Writer::Sample huge, small, left;
        huge.name = "Endless";
        // One frame more than allowed, to test the limit itself: 268435456 frames would still be
        // accepted.
        huge.frames = u32(SampleZone::kMaxLength) + 1;
        huge.sparse = true;
        small.frames = left.frames = 2000;
        font.samples = {huge, small};
        // The long sample plays on keys 0 to 59, so it never shares a key with the playable zone
        // from 60 up.
        std::vector<Sf2Writer::Generators> zones{{{Sf2Writer::kKeyRange, Sf2Writer::range(0, 59)}, {Sf2Writer::kSampleId, 0}}};
        if (c.rightOfPair)
        {
            // Links are indexes into the font's sample list. The left channel is added third and
            // so has index 2, and each half has to point at the other for the two to count as a
            // pair.
            font.samples[0].type = Sf2Writer::kRight, font.samples[0].link = 2;
            left.type = Sf2Writer::kLeft, left.link = 0;
            font.samples.push_back(left);
            // Both channels cover the same keys, as the halves of a stereo zone do.
            zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(0, 59)}, {Sf2Writer::kSampleId, 2}});
        }
        if (!c.alone) zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(60, 127)}, {Sf2Writer::kSampleId, 1}});
        font.instruments.push_back({"I", {}, zones});
        font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
        const auto file = src.getChildFile("Long.sf2");
        ASSERT_TRUE(font.writeTo(file));

        FakeTarget target;
        juce::StringArray leftOut;
        // The result depends on whether a playable zone remains, not on whether something was left
        // out.
        EXPECT_EQ(!c.alone, InstrumentImport::importInstrument(target, file, "User Samples", 0, nullptr, &leftOut));
        EXPECT_EQ(c.alone ? 0u : 1u, target.placed.size());
        const auto report = leftOut.joinIntoString("\n");
        EXPECT_TRUE(report.contains("Endless is too long for a sample: it has 268435457 frames")) << report;
        // Adds up every file below the user's samples, so a long sample written under another name
        // or in a subfolder would be found too. At two bytes a frame it would take over 500 MB,
        // far above the limit of 1 MB.
        juce::int64 written = 0;
        for (const auto& f : Samples::getSampleFolder("User Samples").findChildFiles(juce::File::findFiles, true))
            written += f.getSize();
        EXPECT_LT(written, 1 << 20) << "the long sample was written";
    }
}

// What a file asks for that the sound does not play is named in the report: the file's own modulators (not a
// default one it repeats unchanged, nor one of no amount), controller-driven SFZ opcodes and envelope delays.
TEST(InstrumentImport, ModulatorsAndEnvelopeDelaysOfTheFileAreNamed)
{
    using M = Sf2Writer::Modulator;
    // Describes one instrument to build, either as a font or as SFZ opcodes, and the words its
    // report has to contain.
    struct Case
    {
        const char* what;
        std::vector<M> instrumentZone, presetZone;
        Sf2Writer::Generators generators;
        const char* sfz; // SFZ opcodes instead of a font, when given
        // In the order of the report, one word for each line expected. An empty list means that
        // the report has to be empty.
        std::vector<const char*> named;
    };
    // The same source and destination as the default below, but 480 instead of 960: a font that
    // changes the depth asks for something else and has to be named.
    const M expressionHalf{0x058B, Sf2Writer::kAttenuation, 480, 0, 0};
    const M expressionDefault{0x058B, Sf2Writer::kAttenuation, 960, 0, 0};
    const M wheelToCutoff{0x0081, Sf2Writer::kInitialFilterFc, 2400, 0, 0};
    // Instrument and preset zones are both covered because a font can hold modulators in either.
    // The SFZ cutoff case expects two lines, since one opcode asks for a filter and for a
    // controller to move it.
    const Case cases[] = {
        {"an instrument zone's expression at half depth", {expressionHalf}, {}, {}, nullptr, {"modulators"}},
        {"the default expression repeated", {expressionDefault}, {}, {}, nullptr, {}},
        {"a modulator of no amount", {{0x0081, Sf2Writer::kPan, 0, 0, 0}}, {}, {}, nullptr, {}},
        {"a preset zone's wheel on the cutoff", {}, {wheelToCutoff}, {}, nullptr, {"modulators"}},
        {"a volume envelope delay", {}, {}, {{33, 0}}, nullptr, {"delays"}},
        {"SFZ expression on the amplitude", {}, {}, {}, "amplitude_oncc11=100", {"modulators"}},
        {"SFZ wheel on the cutoff", {}, {}, {}, "cutoff_cc1=1200", {"Filters", "modulators"}},
        {"SFZ envelope delay", {}, {}, {}, "ampeg_delay=0.2", {"delays"}},
        {"SFZ plain", {}, {}, {}, "ampeg_release=0.3", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UserSampleHome home("import-named");
        const auto src = scratchFolder("import-named");
        juce::File file;
        if (c.sfz != nullptr)
        {
            writeWav(src.getChildFile("a.wav"));
            file = src.getChildFile("Named.sfz");
            file.replaceWithText(juce::String("<region> sample=a.wav ") + c.sfz + "\n");
        }
        else
        {
            Sf2Writer font;
            Sf2Writer::Sample sample;
            sample.frames = 2000;
            font.samples = {sample};
            auto zone = c.generators;
            // Added after the case's own generators because the sample id has to close the list.
            zone.push_back({Sf2Writer::kSampleId, 0});
            font.instruments.push_back({"I", {}, {zone}});
            // Nested like the zones they belong to: the outer list goes by instrument and the next
            // one by zone. The preset's modulators below follow the same pattern.
            font.instrumentModulators = {{c.instrumentZone}};
            font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
            font.presetModulators = {{c.presetZone}};
            file = src.getChildFile("Named.sf2");
            ASSERT_TRUE(font.writeTo(file));
        }
        FakeTarget target;
        juce::StringArray leftOut;
        // The import has to succeed in each case, as a feature that isn't played is reported and
        // is no reason to refuse the file.
        ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0, nullptr, &leftOut));
        // Comparing the count first catches lines too many as well as too few, and it keeps the
        // loop below within the list.
        ASSERT_EQ(c.named.size(), std::size_t(leftOut.size())) << leftOut.joinIntoString("\n");
        for (std::size_t i = 0; i < c.named.size(); ++i)
            EXPECT_TRUE(leftOut[int(i)].contains(c.named[i])) << leftOut[int(i)];
    }
}

// Zones are left out only when even one envelope leaves more zones than oscillators: two drums in 80 velocity
// layers of one velocity each (24 to 103) need 80, however their keys are shared. The 64 nearest the middle
// velocities stay (33 to 96: the louder of two as near), and the 16 others are named once, joined over their
// velocities, in note names.
TEST(InstrumentImport, ZonesBeyondTheOscillatorsAreLeftOutAndNamedOnce)
{
    UserSampleHome home("import-left-out");
    const auto src = scratchFolder("import-left-out");
    Sf2Writer font;
    Sf2Writer::Sample sample;
    sample.frames = 2000;
    font.samples = {sample};
    Sf2Writer::Instrument kit;
    // That makes 160 zones. Keys 36 and 38 play the same sample at the same velocities and can
    // share an oscillator, which leaves 80, still 16 more than there are.
    for (const int key : {36, 38})
        for (int velocity = 24; velocity < 104; ++velocity)
            kit.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(key, key)},
                                 {Sf2Writer::kVelRange, Sf2Writer::range(velocity, velocity)},
                                 {Sf2Writer::kSampleId, 0}});
    font.instruments.push_back(kit);
    font.presets.push_back({"P", 0, 0, {}, {{{Sf2Writer::kInstrument, 0}}}});
    const auto file = src.getChildFile("Layers.sf2");
    ASSERT_TRUE(font.writeTo(file));

    LogCapture log;
    FakeTarget target;
    juce::StringArray leftOut;
    ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0, nullptr, &leftOut));
    EXPECT_EQ(64u, target.placed.size());
    ASSERT_EQ(1, leftOut.size());
    // Velocities 24 to 32 are 9 zones and 97 to 103 are 7, together the 16 that don't fit. Keys 36
    // and 38 are named as one range because they were merged before the choice was made.
    EXPECT_TRUE(leftOut[0].endsWith("Left out: C2 to D2 at velocities 24 to 32, C2 to D2 at velocities 97 to 103."))
        << leftOut[0];
    EXPECT_EQ(1, log.count("Left out:"));
    // The choice is made before anything is placed, so running out of oscillators must not be
    // logged zone by zone.
    EXPECT_EQ(0, log.count("zone skipped"));
    std::set<int> keptVelocities;
    for (const auto& p : target.placed)
        keptVelocities.insert(p.sample.velLow);
    // As many different velocities as placements: no oscillator is spent on a velocity that
    // another one already plays.
    EXPECT_EQ(64u, keptVelocities.size());
    // Seen from 64, the velocities 33 to 95 lie within 31 steps and make 63. The last place is
    // between 32 and 96, both 32 steps away, and goes to the louder one.
    EXPECT_EQ(33, *keptVelocities.begin());
    EXPECT_EQ(96, *keptVelocities.rbegin());
}

#include "engine/samples/OSInstrumentTarget.h"
#include "engine/OrvelAudioProcessor.h"

// The engine as the target: a fresh sound of layers and sample oscillators with the zones' ranges.
TEST(InstrumentImport, EngineGetsLayersAndSampleOscillators)
{
    UserSampleHome home("sfz-engine");
    const auto src = scratchFolder("sfz-engine");
    writeWav(src.getChildFile("a.wav"));
    const auto sfz = src.getChildFile("Harp.sfz");
    // Both regions play the same keys. The trigger keeps them apart, so the engine must come out
    // with two layers and one oscillator in each.
    sfz.replaceWithText("<region> sample=a.wav lokey=40 hikey=50 lovel=1 hivel=100 pitch_keycenter=45 pan=50\n"
                        "<region> sample=a.wav lokey=40 hikey=50 trigger=release pitch_keycenter=45\n");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();
    OSInstrumentTarget target(os);
    ASSERT_TRUE(InstrumentImport::importInstrument(target, sfz, "User Samples", 0));
    const auto& preset = *os.currentPreset;
    EXPECT_EQ(1, preset.layer(0).properties.enable);
    EXPECT_STREQ("layer1", preset.layer(0).properties.name);
    // Half way to the right, 50 of 100, becomes 32 on the layer's own scale.
    EXPECT_EQ(32, preset.layer(0).amp.pan);
    EXPECT_STREQ("layer2", preset.layer(1).properties.name);
    // The second layer plays when the key is let go; the mode is what tells it from the first one.
    EXPECT_EQ(1, preset.layer(1).properties.trigMode);
    // Exactly one of the two oscillators feeds the first layer. The sum leaves open which of them
    // it is, since the order of the slots is not what is tested.
    EXPECT_EQ(1, preset.layer(0).sourceOsc.oscillators[0] + preset.layer(0).sourceOsc.oscillators[1]);
    int found = 0;
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& osc = preset.osc[slot];
        EXPECT_EQ(kOscSample, osc.type);
        // Without this switch the key range below would be stored but not applied.
        EXPECT_EQ(1, osc.rangesOn);
        EXPECT_EQ(40, osc.keyLow);
        EXPECT_EQ(50, osc.keyHigh);
        EXPECT_EQ(100, osc.keyTracking);
        EXPECT_EQ(0, os.oscillators[slot].loadStatus.load());
        // The two samples are named after the same instrument and one of them is numbered, so the
        // check looks at the start of the name.
        found += juce::String(preset.oscNames[slot].name).startsWith("User Samples/Harp") ? 1 : 0;
    }
    EXPECT_EQ(2, found);

    // A broken instrument leaves this sound alone.
    src.getChildFile("Broken.sfz").replaceWithText("<region>");
    EXPECT_FALSE(InstrumentImport::importInstrument(target, src.getChildFile("Broken.sfz"), "User Samples", 0));
    EXPECT_STREQ("layer1", os.currentPreset->layer(0).properties.name);
}

// The imported sound is named after the instrument, as the file names it (an SF2 preset's name, an SFZ file's own),
// with no category, and nothing of the sound it replaces names it (its category, library or shown name). Its user
// samples take the instrument's name as well, made safe for a folder of the library and short enough for the
// oscillator to hold, and numbered where the library holds that name already.
TEST(InstrumentImport, TheImportedSoundAndItsSamplesAreNamedAfterTheInstrument)
{
    // One file name and, for a font, one preset name, with the two names that have to come out:
    // that of the sound and that of its sample.
    struct Case
    {
        const char* file;
        const char* preset; // null for an SFZ file
        const char* soundName;
        const char* sampleName;
        const char* takenFolder = nullptr; // a folder of the user's in the library
    };
    // 1 + 60 x 2 bytes: longer than the sound's name field, and too long with its library for an oscillator's.
    juce::String longName = "x";
    for (int i = 0; i < 60; ++i)
        longName << juce::String::fromUTF8("\xc3\xb6");
    // These strings are kept in variables because the cases hold bare pointers into them.
    const auto longFile = (longName + ".sfz").toStdString();
    // Names are cut by whole characters, though the fields count bytes. For the sound, 30
    // characters are 1 + 29 x 2 = 59 bytes, with the prefix 62. For the sample, 54 characters are
    // 107 bytes, with the library's name 120. A cut in the middle of a two-byte letter would leave
    // broken text.
    const auto longSound = ("-- " + longName.substring(0, 30)).toStdString();
    const auto longSample = ("User Samples/" + longName.substring(0, 54)).toStdString();
    // The sound keeps the name as written, while the sample's loses whatever a folder can't carry.
    // If nothing is left of it, as with "../..", or if the preset has no name, the file's name
    // takes its place. A folder that exists already brings a number, as in "Kit 1".
    const Case cases[] = {
        {"Kit.sfz", nullptr, "-- Kit", "User Samples/Kit"},
        {"FluidBank.sf2", "Grand Piano", "-- Grand Piano", "User Samples/Grand Piano"},
        {"Kit.sfz", nullptr, "-- Kit", "User Samples/Kit 1", "Kit"},
        {"Bank.sf2", "Fl\xc3\xbcgel", "-- Fl\xc3\xbcgel", "User Samples/Fl\xc3\xbcgel"},
        {"Bank.sf2", "", "-- Bank", "User Samples/Bank"},
        {"Bank.sf2", ".Pad/Lead~", "-- .Pad/Lead~", "User Samples/PadLead"},
        {"Bank.sf2", "../..", "-- ../..", "User Samples/Bank"},
        // The marks of wavetable and impulse samples ("&", "#") are not taken from a name: these are samples.
        {"Bank.sf2", "&Bells", "-- &Bells", "User Samples/Bells"},
        {"Bank.sf2", "# & Hits", "-- # & Hits", "User Samples/Hits"},
        {"&Pads.sfz", nullptr, "-- &Pads", "User Samples/Pads"},
        {longFile.c_str(), nullptr, longSound.c_str(), longSample.c_str()},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.file + std::string(" ") + (c.preset != nullptr ? c.preset : ""));
        // Each case gets its own home. Several expect the same sample name, such as "User
        // Samples/Bank", and would otherwise be numbered after one another.
        UserSampleHome home("import-name-" + juce::String(int(i)));
        const auto src = scratchFolder("import-name");
        const auto file = src.getChildFile(juce::String::fromUTF8(c.file));
        if (c.preset == nullptr)
        {
            writeWav(src.getChildFile("kick.wav"));
            file.replaceWithText("<region> sample=kick.wav key=36\n");
        }
        else
        {
            auto font = makeFont({std::vector<i16>(500, 100)}, {{36, 36, 36, 0, false}});
            font.presets[0].name = c.preset;
            ASSERT_TRUE(font.writeTo(file));
        }
        // Where no folder is taken, this path is never created and never looked at.
        const auto usersFile = Samples::getSampleFolder("User Samples")
                                   .getChildFile(c.takenFolder != nullptr ? c.takenFolder : "unused")
                                   .getChildFile("notes.txt");
        if (c.takenFolder != nullptr)
        {
            ASSERT_TRUE(usersFile.create());
        }
        auto processor = std::make_unique<OrvelAudioProcessor>();
        OS& os = processor->getEngine();
        // Refers into the current preset and is read again after the import, so the checks see
        // what the import made of the very fields filled here.
        auto& props = os.currentPreset->properties;
        // Every field starts with a text that no case expects, so whatever is left of the replaced
        // sound shows in a comparison.
        copyStringZeroed(props.name, "DR Walk Drums", sizeof(props.name));
        copyStringZeroed(props.displayName, "Walk Drums", sizeof(props.displayName));
        copyStringZeroed(props.collection, "Beat Pack", sizeof(props.collection));
        copyStringZeroed(props.author, "Someone", sizeof(props.author));
        OSInstrumentTarget target(os);
        ASSERT_TRUE(InstrumentImport::importInstrument(target, file, "User Samples", 0));
        EXPECT_EQ(os.currentPreset->layer(0).properties.enable, 1) << "the instrument was imported";
        EXPECT_EQ(textFromField(props.name), juce::String::fromUTF8(c.soundName));
        // The shown name has to be emptied and not just left alone, or the new sound would still
        // appear under the old one.
        EXPECT_STREQ(props.displayName, "");
        EXPECT_STREQ(props.collection, "");
        EXPECT_STREQ(props.author, "Orvel");
        const auto sample = textFromField(os.currentPreset->oscNames[0].name);
        EXPECT_EQ(sample, juce::String::fromUTF8(c.sampleName));
        EXPECT_TRUE(Samples::userSampleExists(sample)) << "the oscillator names the sample written";
        if (c.takenFolder != nullptr)
        {
            // The folder held one file before. Two would mean that the import wrote into a folder
            // it didn't create.
            EXPECT_EQ(1, usersFile.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles))
                << "the user's folder keeps only what it held";
        }
    }
}

TEST(InstrumentImport, Sf2NamesInACodePageAreReadAsWindows1252)
{
    // Twenty name bytes without a terminator, the last a Latin-1 e acute (a UTF-8 lead byte read alone).
    auto font = makeFont({std::vector<i16>(64, 100)}, {{0, 127, 60, 0, false}});
    // Nineteen characters fill the name field up to its last byte, which holds the terminator
    // until it is overwritten below.
    font.presets[0].name = "Nineteen chars Cafe";
    auto data = font.toMemory();
    const auto* bytes = static_cast<const char*>(data.getData());
    // Looks for the name in the finished bytes, so the test needs no knowledge of where presets
    // are stored. If it isn't found, the position is the end of the data and the check below stops
    // the test before anything is written.
    const auto at = std::search(bytes, bytes + data.getSize(), "Nineteen", "Nineteen" + 8) - bytes;
    ASSERT_LT(size_t(at + 19), data.getSize());
    // This byte announces a character of three bytes in UTF-8. With the terminator gone, a reader
    // that believes it would run on into the fields after the name.
    static_cast<char*>(data.getData())[at + 19] = '\xe9';
    const orvel::test::GuardedMemory guarded(data.getData(), data.getSize());
    Sf2Instrument sf2{juce::File()};
    ASSERT_TRUE(sf2.loadRegionsFrom(guarded.data, data.getSize()));
    ASSERT_EQ(sf2.getNumSubsounds(), 1);
    EXPECT_EQ(sf2.getSubsoundName(0), juce::String::fromUTF8("Nineteen chars Cafe\xc3\xa9"));
}

// Instrument files come from anywhere: damaged copies of a good one are read without reading outside them.
TEST(InstrumentImport, DamagedCopiesAreReadSafely)
{
    // Starts from a font that uses much at once: two samples, a loop, a split and a linked pair,
    // so that random damage meets sizes, indexes, links and loop points.
    auto good = makeFont({std::vector<i16>(500, 7), std::vector<i16>(300, -7)},
                         {{0, 63, 61, 0, true}, {64, 127, 62, 1, false}});
    good.samples[0].type = Sf2Writer::kLeft, good.samples[0].link = 1;
    good.samples[1].type = Sf2Writer::kRight, good.samples[1].link = 0;
    const auto font = good.toMemory();
    const auto wav = scratchFolder("sf2-damaged").getChildFile("out.wav");
    // The fixed seed gives the same damage in each run, so a round that fails can be repeated.
    juce::Random random(1234);
    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock damaged(font);
        auto* bytes = static_cast<u8*>(damaged.getData());
        // Between 1 and 8 bytes are changed per round. Few changes leave most of the font
        // readable, which lets the damage get past the first checks.
        for (int k = 0; k < 1 + round % 8; ++k)
            bytes[random.nextInt(int(damaged.getSize()))] = u8(random.nextInt(256));
        // Each fifth round is cut as well, at any length down to nothing, so that chunks end in
        // the middle.
        if (round % 5 == 0) damaged.setSize(std::size_t(random.nextInt(int(damaged.getSize()))));
        Sf2Instrument sf2{juce::File()};
        const orvel::test::GuardedMemory guarded(damaged.getData(), damaged.getSize());
        // A refusal is a valid outcome. What counts is that a font which is accepted yields
        // regions that keep the limits below.
        if (sf2.loadRegionsFrom(guarded.data, damaged.getSize()))
            for (int p = 0; p < sf2.getNumSubsounds(); ++p)
            {
                // Regions belong to the chosen preset, so they are counted and fetched anew after
                // each change.
                sf2.useSubsound(p);
                for (int i = 0; i < sf2.getNumRegions(); ++i)
                {
                    const auto* r = sf2.regionAt(i);
                    const auto frames = r->sample->frames();
                    // The playback and the writer rely on this order: 0 <= offset <= end <=
                    // frames, and the same for the loop. Equal values are allowed and stand for an
                    // empty stretch.
                    EXPECT_LE(0, r->offset);
                    EXPECT_LE(r->offset, r->end);
                    EXPECT_LE(r->end, frames);
                    EXPECT_LE(r->loopStart, r->loopEnd);
                    EXPECT_LE(r->loopEnd, frames);
                    EXPECT_LE(r->hikey, 127);
                    // Writing reads the sample's frames, so it tests the bounds once more. It is
                    // done for one region of each preset, and for samples of moderate size, to
                    // keep 400 rounds quick.
                    if (i == 0 && frames < 100000) sf2.writeSampleFile(*r, wav, {});
                }
            }

        std::string text = "<group> lovel=3 <region> sample=a b.wav key=c#4 loop_mode=loop_sustain <region>";
        // One character of an otherwise good text is replaced by any byte, zero and broken UTF-8
        // included.
        text[std::size_t(random.nextInt(int(text.size())))] = char(random.nextInt(256));
        SfzInstrument sfz{juce::File("/instruments/Test.sfz")};
        // The cut may fall anywhere from nothing to the full text, so an opcode can lack its value
        // or a tag its closing bracket.
        const auto cut = text.substr(0, std::size_t(random.nextInt(int(text.size()) + 1)));
        const orvel::test::GuardedMemory guardedText(cut.data(), cut.size());
        // The text has no terminator behind it, so the parser has to stop by the length it was
        // given.
        sfz.parse(std::string_view(reinterpret_cast<const char*>(guardedText.data), cut.size()));
        for (int i = 0; i < sfz.getNumRegions(); ++i)
            EXPECT_LE(sfz.regionAt(i)->lokey, 127);
    }
}
