/*
 * Checks what applyPreset() makes of a preset record before it can be played. Each test starts
 * from the init sound, plants old, foreign or invalid values in the record, applies it and reads
 * the same record back, because the engine corrects it in place. Recording loaders and a read
 * callback show which samples would be loaded without touching real files. The last tests go
 * through preset files instead: they save a record, load it with the processor's preset loader,
 * and compare the layer names.
 */
#include "foundation/LayerNames.h"
#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"
#include "tests/support/TestSupport.h"

#include <atomic>

using namespace Tarq;

namespace
{

// An engine whose preset holds the init sound. The members must stay in this order, since e and p
// refer into the processor created by the first.
struct Applied
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    OS_PRESET& p = e.preset;

    Applied()
    {
        initPresetRecord(p, true); // one saw on slot 0 played by layer 0
    }
    // A small sample-playing layer 1 on slot 3.
    void addSampleLayer(const char* name)
    {
        p.layers[1].properties.enable = 1;
        p.layers[1].sourceOsc.oscillators[3] = 1;
        p.osc[3].type = kOscSample;
        setText(p.oscNames[3].name, name);
    }
};

// Records what the loaders are asked to do; its jobs finish at once and count their slot.
struct RecordingLoaders : OS::SampleLoaderSource
{
    // Adds to the owner's count when it runs, so the owner must outlive the pool's jobs.
    struct Job : juce::ThreadPoolJob
    {
        Job(RecordingLoaders& o, int s) : juce::ThreadPoolJob("loader"), owner(o), slot(s) {}
        JobStatus runJob() override
        {
            ++owner.ran;
            return jobHasFinished;
        }
        RecordingLoaders& owner;
        int slot;
    };
    // Notes each request as "slot:name", for example "3:Rom5/Piano", so a test can compare the
    // whole list at once.
    std::unique_ptr<juce::ThreadPoolJob> createLoader(OS&, int slot, const juce::String& name) override
    {
        jobs.add(juce::String(slot) + ":" + name);
        return std::make_unique<Job>(*this, slot);
    }
    void decode(OS&, int slot, const juce::String& name) override { decoded.add(juce::String(slot) + ":" + name); }
    juce::StringArray jobs, decoded;
    // Atomic because the jobs count from pool threads while the test reads it from its own.
    std::atomic<int> ran{0};
};
} // namespace

TEST(PresetApply, OldVersionsEndAtTheCurrentOneAndTheCopyInThePropertiesFollows)
{
    // Covers both ways of numbering: plain numbers such as 2000, and packed bytes, where 0x050212
    // means 5, 2 and 18.
    for (const u32 version : {2000u, 3000u, 0x040500u, 0x050100u, 0x050212u})
    {
        SCOPED_TRACE(version);
        Applied a;
        a.p.version = version;
        a.e.savedWithVersion = 0;
        a.e.applyPreset(false, true);
        EXPECT_EQ(a.p.version, kPresetVersion);
        // The properties hold a second copy of the version, which must not lag behind.
        EXPECT_EQ(a.p.properties.version, kPresetVersion);
    }
}

TEST(PresetApply, BigEndianPresetsAreSwappedFirst)
{
    Applied a;
    a.p.endian = 1;
    a.p.version = 0x12020500; // 0x050212 as a big-endian machine stored it
    // Swapping 0xE803 gives 0x03E8, which is 1000. A value deep inside an effect chain shows that
    // the swap covers more than the header.
    a.p.fxGroups[4].chain.eqBands[2].freq = i16(0xE803);
    a.e.applyPreset(false, true);
    EXPECT_EQ(a.p.endian, 0);
    EXPECT_EQ(a.p.version, kPresetVersion);
    EXPECT_EQ(a.p.fxGroups[4].chain.eqBands[2].freq, 1000);
}

TEST(PresetApply, PolyphonyIsClampedAndZeroTakesTheInstanceLimit)
{
    struct Case
    {
        u16 instance, preset, instanceAfter, presetAfter;
    };
    // Limits are held between 1 and 100, the instance's first. An instance of 0 becomes 1, and a
    // preset of 0 then takes that 1. A preset of 5 stays above an instance limit of 1, as neither
    // caps the other.
    for (const Case c : {Case{0, 0, 1, 1}, Case{1, 5, 1, 5}, Case{64, 0, 64, 64}, Case{500, 101, 100, 100},
                         Case{16, 1, 16, 1}})
    {
        Applied a;
        a.e.instance.sound.value2 = c.instance;
        a.p.properties.voices = c.preset;
        a.e.applyPreset(false, true);
        EXPECT_EQ(a.e.instance.sound.value2, c.instanceAfter) << c.instance;
        EXPECT_EQ(a.p.properties.voices, c.presetAfter) << c.preset;
    }
}

TEST(PresetApply, EffectNamesComeFromTheirModeBytesAndOldNamesAreRenamed)
{
    Applied a;
    auto& chain = a.p.fxGroups[2].chain;
    // An empty name sends the engine to the old number in the record's second byte: 7 gives
    // "pingpong" for the delay, 1 gives "hall" for the reverb. The name must be emptied first for
    // the number to count.
    chain.delay.mode[0] = 0;
    reinterpret_cast<u8*>(&chain.delay)[1] = 7;
    chain.reverb.type[0] = 0;
    reinterpret_cast<u8*>(&chain.reverb)[1] = 1;
    reinterpret_cast<i8*>(&chain.reverb)[4] = 10;
    chain.filter.type[0] = 0;
    reinterpret_cast<u8*>(&chain.filter)[1] = 10;
    setText(a.p.fxGroups[5].chain.reverb.type, "black hole");
    setText(a.p.fxGroups[6].chain.filter.type, "");
    // Number 40 matches no filter, so the name has to stay empty instead of taking some other
    // filter's.
    reinterpret_cast<u8*>(&a.p.fxGroups[6].chain.filter)[1] = 40;
    a.e.applyPreset(false, true);
    EXPECT_STREQ(chain.delay.mode, "pingpong");
    EXPECT_STREQ(chain.reverb.type, "hall");
    EXPECT_EQ(chain.reverb.preDelay, 6) << "10 squared times 0.062, truncated";
    EXPECT_STREQ(chain.filter.type, "ntch12");
    EXPECT_STREQ(a.p.fxGroups[5].chain.reverb.type, "singularity");
    EXPECT_STREQ(a.p.fxGroups[6].chain.filter.type, "") << "a type byte without a name stays unnamed";
}

TEST(PresetApply, GroupsTakeTheSharedNameOfTheirLayersAndUnfedGroupsGoOff)
{
    Applied a;
    // Both layers feed group 4 under the same name, which is what lets the group take that name
    // over.
    for (int l : {0, 1})
    {
        a.p.layers[l].properties.enable = 1;
        a.p.layers[l].sourceOsc.oscillators[0] = 1;
        a.p.layers[l].properties.fxGroup = 4;
        setText(a.p.layers[l].properties.name, "pad");
    }
    a.p.fxGroups[4].properties.active = 1;
    setText(a.p.fxGroups[4].properties.name, "layer5");
    // On, but without a layer that sends to it. Applying turns it off and fills its empty name by
    // position: index 9 becomes "fxgrp10".
    a.p.fxGroups[9].properties.active = 1;
    setText(a.p.fxGroups[9].properties.name, "");
    setText(a.p.layers[2].properties.name, "big percussions");
    a.e.applyPreset(false, true);
    EXPECT_STREQ(a.p.fxGroups[4].properties.name, "pad") << "\"layer5\" became \"fxgrp5\", then the layers' name";
    EXPECT_EQ(a.p.fxGroups[9].properties.active, 0) << "no enabled layer sends to it";
    EXPECT_STREQ(a.p.fxGroups[9].properties.name, "fxgrp10");
    EXPECT_STREQ(a.p.layers[2].properties.name, "big percussion");
}

TEST(PresetApply, OscillatorNamesAndUnusedSlots)
{
    Applied a;
    // Layer 0 now plays slots 0, 1 and 2, so slots 1 and 2 are checked as used ones, unlike slot
    // 40 below.
    a.p.layers[0].sourceOsc.oscillators[1] = 1;
    a.p.layers[0].sourceOsc.oscillators[2] = 1;
    setText(a.p.oscNames[1].name, "osc/WOBBLE");
    setText(a.p.oscNames[2].name, "osc/basic_saw");
    a.p.osc[40].volume = 3; // no layer plays slot 40
    setText(a.p.oscNames[40].name, "Rom/Piano");
    a.e.applyPreset(false, true);
    EXPECT_STREQ(a.p.oscNames[1].name, "Rom/") << "an empty oscillator, then a name without content";
    EXPECT_STREQ(a.p.oscNames[2].name, "osc/basic_saw") << "a shape name stays";
    // The shape is found even though the name is in lower case, and gives a virtual analog slot
    // its two generators.
    EXPECT_EQ(a.e.oscillators[2].generatorCount(), 2);
    // A slot that no layer plays goes back to its defaults, both name and volume, so the sample it
    // named is not loaded.
    EXPECT_STREQ(a.p.oscNames[40].name, "Rom/");
    EXPECT_EQ(a.p.osc[40].volume, 100);
}

TEST(PresetApply, NothingToLoadMakesNoPoolAndSamplesGoToTheLoaders)
{
    Applied a;
    RecordingLoaders loaders;
    a.e.sampleLoaders = &loaders;
    // Reports every read as successful without giving any data, so the slots are built as if their
    // samples were there.
    a.e.readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return true; };
    // The init sound plays only a built-in saw, so there is nothing to read and no thread pool may
    // be made.
    a.e.applyPreset(false, true);
    EXPECT_EQ(a.e.samplePoolsCreated, 0);
    EXPECT_EQ(a.e.sampleLoadTotal.load(), 0);
    EXPECT_TRUE(loaders.jobs.isEmpty());

    a.addSampleLayer("Rom5/Piano");
    setText(a.p.oscNames[4].name, "ROM5/PIANO");
    a.p.osc[4].type = kOscSample;
    a.p.layers[1].sourceOsc.oscillators[4] = 1;
    a.e.applyPreset(false, true);
    EXPECT_EQ(a.e.samplePoolsCreated, 1);
    // The total counts both slots that need a sample, although only one job is created for the
    // name they share.
    EXPECT_EQ(a.e.sampleLoadTotal.load(), 2);
    EXPECT_EQ(loaders.jobs, juce::StringArray("3:Rom5/Piano")) << "slot 4 shares slot 3's sample";
    // Read straight after applyPreset() returns, so the pool's work has to be finished by then.
    EXPECT_EQ(loaders.ran.load(), 1);
    EXPECT_EQ(a.e.oscillators[3].generatorCount(), 2);
    EXPECT_EQ(a.e.getRequiredExpansionName(), "") << "the factory expansion";
    // The loaders are destroyed before the engine, being declared after it, so the engine must let
    // go of the pointer first.
    a.e.sampleLoaders = nullptr;
}

TEST(PresetApply, SampleNamesThatLeaveTheContentFoldersAreRefused)
{
    // Covers parent folders at the start and in the middle, an absolute path, a drive letter and
    // backslashes.
    for (const char* name : {"../../etc/passwd", "Rom5/../../secret", "/etc/Pad", "C:/x/y", "Rom5\\..\\x"})
    {
        SCOPED_TRACE(name);
        Applied a;
        int reads = 0;
        // Counts the call and reports success, so an empty slot below can only come from the name
        // being refused, not from a failed read.
        a.e.readSampleFile = [&](ORVEL_OSCILLATOR&, const char*) { return ++reads, true; };
        a.addSampleLayer(name);
        a.e.applyPreset(false, true);
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(a.e.oscillators[3].generatorCount(), 0);
        EXPECT_EQ(a.e.oscillators[3].sampleName[0], 0) << "an empty slot";
    }
    // Two dots inside a name are allowed: "Piano..Soft" is not a step to the parent folder.
    EXPECT_TRUE(OS::isSafeSampleName("Rom5/Piano..Soft"));
    EXPECT_TRUE(OS::isSafeSampleName("User/My Pad"));
}

TEST(PresetApply, KeepFlagsHoldThePreviousDelayAndAddItsSlot)
{
    Applied a;
    // A copy with its own delay and reverb values. Only the delay is flagged as kept, so 77 must
    // come across and the reverb mix of 5 must not.
    auto previous = std::make_unique<OS_PRESET>(a.p);
    previous->mainFxGroup().chain.delay.time = 77;
    previous->mainFxGroup().chain.reverb.mix = 5;
    auto& prop = a.p.mainFxGroup().chain.prop;
    // Empties the list of effects in the chain. A kept delay then has to enter itself as the first
    // entry, or it would hold its values without being part of the chain.
    prop.count = 0;
    reinterpret_cast<u8*>(&a.e.instance.sound)[17] = 1; // keep the delay
    a.e.applyPreset(false, true, previous.get());
    EXPECT_EQ(a.p.mainFxGroup().chain.delay.time, 77);
    EXPECT_NE(a.p.mainFxGroup().chain.reverb.mix, 5) << "only the flagged row is kept";
    ASSERT_EQ(prop.count, 1);
    EXPECT_STREQ(prop.entries[0], "delay");

    // A bank load keeps nothing.
    a.p.mainFxGroup().chain.delay.time = 1;
    // The flag is still set and the previous record still holds 77. Only the second argument
    // differs from the call above, and the delay time of 1 survives.
    a.e.applyPreset(false, false, previous.get());
    EXPECT_EQ(a.p.mainFxGroup().chain.delay.time, 1);
}

TEST(PresetApply, TheInitSoundKeepsWhatIsLocked)
{
    Applied a;
    auto& sound = a.e.instance.sound;
    // Three values away from the init sound: attack and reverb mix are locked below and must
    // survive, while the cutoff is not and must return to 0.
    a.p.ampMod.attack = 90;
    a.p.filterMod.cutoff = -40;
    a.p.mainFxGroup().chain.reverb.mix = 3;
    sound.ampModFlags = 1;
    sound.settings15[3] = 1; // the main reverb
    ASSERT_TRUE(a.e.resetToInitSound());
    EXPECT_EQ(a.p.ampMod.attack, 90);
    EXPECT_EQ(a.p.mainFxGroup().chain.reverb.mix, 3);
    EXPECT_EQ(a.p.filterMod.cutoff, 0) << "what is not locked takes the init sound's value";
    EXPECT_STREQ(a.p.oscNames[0].name, "OSC/BASIC_SAW");
}

TEST(PresetApply, MainModulationSourcesAndDefaults)
{
    Applied a;
    // An unknown source clears its whole row, depth and destination included, so no setting is
    // left without a source. The row itself is switched on.
    a.p.modMatrix[3].src = 99;
    a.p.modMatrix[3].depth = 40;
    setText(a.p.modMatrix[3].destination, "cutoff");
    a.p.modMatrix[4].src = 1;
    setText(a.p.mainFxGroup().chain.impulse.name, "");
    // A preset without key zones gets one that is on and reaches up to note 127. Zone 5 of layer 2
    // does not exist, so that layer goes to zone 0.
    a.p.keyZones.count = 0;
    a.p.layers[2].keyZone = 5;
    a.e.applyPreset(false, true);
    EXPECT_EQ(a.p.modMatrix[3].src, 0);
    EXPECT_EQ(a.p.modMatrix[3].depth, 0);
    EXPECT_STREQ(a.p.modMatrix[3].destination, "---");
    EXPECT_EQ(a.p.modMatrix[3].enable, 1);
    EXPECT_EQ(a.p.modMatrix[4].src, 1) << "the mod wheel is a known source";
    EXPECT_STREQ(a.p.mainFxGroup().chain.impulse.name, "Synth Verb 1");
    EXPECT_FLOAT_EQ(a.p.mainFxGroup().chain.impulse.envelope[1], 0.99188f);
    EXPECT_EQ(a.p.keyZones.count, 1);
    EXPECT_EQ(a.p.keyZones.zones[0].enable, 1);
    EXPECT_EQ(a.p.keyZones.zones[0].high, 127);
    EXPECT_EQ(a.p.layers[2].keyZone, 0);
}

namespace
{
// A preset file whose first four layers play slot 0 under the given names; the version it claims to be saved with.
juce::File writeNamedLayers(const juce::File& file, const std::vector<const char*>& names, u32 version)
{
    Applied a;
    for (int l = 0; l < int(names.size()); ++l)
    {
        auto& layer = a.p.layers[l];
        // Copying layer 0 makes each layer enabled and lets it play slot 0, so the layers differ
        // in their names alone.
        layer = a.p.layers[0];
        setText(layer.properties.name, names[size_t(l)]);
    }
    // Set just before saving and without applying the preset, which would raise the version and
    // change the names.
    a.p.version = version;
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE(a.e.saveFXP(file));
    return file;
}

// The layer names after the background preset thread loaded the file.
std::vector<std::string> loadedLayerNames(const juce::File& file, int count)
{
    // A new engine for each load, so no layer name can be left from an earlier one.
    Applied a;
    a.processor->getPresetIO().loadPresetNow(file.getFullPathName());
    std::vector<std::string> names;
    for (int l = 0; l < count; ++l)
        names.emplace_back(a.p.layers[l].properties.name);
    return names;
}
} // namespace

TEST(PresetApply, LayersAreNamedInLowerCaseAndTakeTheirCategorysKeyword)
{
    const auto folder = test::scratchFolder("layer-names");
    // Both cases of a name that says nothing, empty and numbered, stand between two real names,
    // which are only put in lower case.
    const std::vector<const char*> names = {"Lead", "", "layer3", "Pad Stack"};
    const auto bass = writeNamedLayers(folder.getChildFile("BA Fat.fxp"), names, kPresetVersion);
    // The file name starts with the category: "BA" gives the keyword "bass" to the two layers
    // without a real name.
    EXPECT_EQ(loadedLayerNames(bass, 4), (std::vector<std::string>{"lead", "bass", "bass", "pad stack"}));
    // Without a keyword the numbered names remain, counted from 1, so the empty second name
    // becomes "layer2".
    const auto air = writeNamedLayers(folder.getChildFile("AT Air.fxp"), names, kPresetVersion);
    EXPECT_EQ(loadedLayerNames(air, 4), (std::vector<std::string>{"lead", "layer2", "layer3", "pad stack"}))
        << "the atmosphere category has no keyword";
}

TEST(PresetApply, PresetsOlderThanFiveTakeTheirLayerNamesFromTheTable)
{
    const auto folder = test::scratchFolder("layer-names-old").getChildFile("Old Factory");
    // Names compare exactly: "Pads" is none of the choices, so its layer keeps a numbered name.
    juce::String row = "\"Old Factory/SY Old.fxp\",bass,lead,Pads";
    // Adds 13 more names to the three above, which makes 16 columns, one for each layer.
    for (int l = 3; l < 16; ++l)
        row << ",synth";
    const auto table = LayerNames::file();
    table.getParentDirectory().createDirectory();
    ASSERT_TRUE(table.replaceWithText(row + "\n"));

    const std::vector<const char*> names = {"One", "Two", "Three", "Four"};
    // 0x040505 lies below 5.0, so the names in the file are ignored in favour of the table's row.
    const auto old = writeNamedLayers(folder.getChildFile("SY Old.fxp"), names, 0x040505);
    EXPECT_EQ(loadedLayerNames(old, 4), (std::vector<std::string>{"bass", "lead", "layer3", "synth"}));
    // Overwrites the same file with a newer version. The row still matches its path, so only the
    // version can make the difference.
    const auto current = writeNamedLayers(folder.getChildFile("SY Old.fxp"), names, kPresetVersion);
    EXPECT_EQ(loadedLayerNames(current, 4), (std::vector<std::string>{"one", "two", "three", "four"}))
        << "a preset of 5.0 or later keeps its own names";
    // The table lies outside the scratch folder, where later preset loads would find it.
    table.deleteFile();
}
