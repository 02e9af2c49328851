/*
 * Checks how oscillator slots gain, share and lose their generators and samples. Changing a slot's
 * kind or name and rebuilding it replaces its generators, and the engine's module list has to
 * follow exactly, since a load resets every module in it. The tests therefore compare module
 * counts before and after rebuilds, layer adds and state loads. Others cover the engine lock that
 * holds rebuilds back during a render, samples shared between slots, and the kind an imported
 * sample ends up with. File reading is replaced by a callback where samples matter.
 */
#include "engine/LayerClipboard.h"
#include "engine/LayerHelpers.h"
#include "engine/OscillatorHelpers.h"
#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"

#include <functional>

using namespace Tarq;

TEST(OscillatorSlots, EachKindGetsItsGeneratorsAndSwitchingReplacesThem)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    // The module count without slot 7's own generators. Each case must then give this number plus
    // its generators, whatever the case before had left in the slot.
    const int modulesBefore = e.getNumModules() - e.oscillators[7].generatorCount();
    struct Case
    {
        u8 kind;
        const char* name;
        int generators;
        // The sample name expected in the slot after the rebuild; an empty text means that it is
        // not compared.
        const char* loaded;
    };
    // The number of generators depends on the kind: two for sample, one for time stretch. A name
    // without content ("OSC/", "OSC/-", "Rom5/-") or the folder-like "ROM/XP12" gives none.
    for (const Case c : {Case{kOscVirtualAnalog, "OSC/BASIC_SQR", 2, "OSC/BASIC_SQR"}, Case{kOscSample, "Rom5/Piano", 2, ""},
                         Case{kOscTimestretch, "Rom5/Loop", 1, ""}, Case{kOscWavetable, "Rom4WT/&Glass", 2, "WAVE"},
                         Case{kOscRetro, "Rom5/Chip", 2, ""}, Case{kOscCloud, "Rom5/Air", 1, ""},
                         Case{kOscFM, "", 1, "FM"}, Case{kOscGrain, "Rom5/Grit", 1, ""},
                         Case{kOscVirtualAnalog, "OSC/", 0, ""}, Case{kOscVirtualAnalog, "OSC/-", 0, ""},
                         Case{kOscSample, "ROM/XP12", 0, ""}, Case{kOscSample, "Rom5/-", 0, ""}})
    {
        SCOPED_TRACE(c.name);
        e.preset.osc[7].type = c.kind;
        // Clears the whole name record first, so nothing of the previous case's name stays behind
        // the new one.
        e.preset.oscNames[7] = {};
        setText(e.preset.oscNames[7].name, c.name);
        e.rebuildOscillatorGenerators(7);
        EXPECT_EQ(e.oscillators[7].generatorCount(), c.generators);
        EXPECT_EQ(e.getNumModules(), modulesBefore + c.generators) << "every generator is a module while it exists";
        if (c.loaded[0] != 0)
        {
            EXPECT_STREQ(e.oscillators[7].sampleName, c.loaded);
        }
    }
    // The last case's name is still in the preset: finding nothing to play does not by itself
    // erase it.
    EXPECT_STREQ(e.preset.oscNames[7].name, "Rom5/-");
    setText(e.preset.oscNames[7].name, "ROM/XP12");
    // Release and create are called separately here, to see what creation alone does to the name.
    e.releaseOscillatorSample(7);
    e.createOscillatorGenerators(7);
    EXPECT_STREQ(e.preset.oscNames[7].name, "ROM/") << "a folder name is cut";
    e.releaseOscillatorSample(7);
    EXPECT_EQ(e.getNumModules(), modulesBefore);
}

TEST(OscillatorSlotsThreaded, SwitchingIsHeldBackWhileTheAudioThreadHoldsTheLock)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    // The lock is taken on this thread and the rebuild runs on another, because only a different
    // thread is held back by it.
    e.getEngineLock().enter(); // as a render in progress would
    std::atomic<bool> done{false};
    std::thread editor([&] {
        e.preset.osc[9].type = kOscFM;
        e.rebuildOscillatorGenerators(9);
        done = true;
    });
    // Gives the editor thread time to run up against the lock.
    juce::Thread::sleep(50);
    EXPECT_FALSE(done.load()) << "no generator changes under a running render";
    EXPECT_EQ(e.oscillators[9].fm, nullptr);
    // Must come before the join: the editor is waiting for this lock, so joining first would never
    // return.
    e.getEngineLock().exit();
    editor.join();
    EXPECT_NE(e.oscillators[9].fm, nullptr);
}

TEST(OscillatorSlots, SharedSamplesAreFreedOnlyWithTheLastHolder)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    int reads = 0;
    // Stands in for the file reader and counts its calls, so a second read of the same sample
    // would show.
    e.readSampleFile = [&](ORVEL_OSCILLATOR& slot, const char*) {
        ++reads;
        // Any shared object will do as sample data, since only its ownership is checked.
        slot.audio = std::make_shared<int>(7);
        return true;
    };
    e.preset.osc[2].type = e.preset.osc[5].type = kOscSample;
    e.loadOscillatorSample(2, "Rom5/Pad");
    e.loadOscillatorSample(5, "ROM5/PAD");
    EXPECT_EQ(reads, 1) << "the later slot shares by name, letter case aside";
    // Watches the sample without owning it, so it expires exactly when the last slot lets go.
    std::weak_ptr<const void> audio = e.oscillators[2].audio;
    ASSERT_FALSE(audio.expired());
    EXPECT_EQ(e.oscillators[5].audio, e.oscillators[2].audio);
    e.releaseOscillatorSample(2);
    EXPECT_FALSE(audio.expired()) << "slot 5 still holds the sample";
    e.releaseOscillatorSample(5);
    EXPECT_TRUE(audio.expired());
    EXPECT_EQ(e.oscillators[5].sampleName[0], 0);
}

// A layer add makes the first layer that is off, with a slot no enabled layer plays, and makes that slot's
// generators: a slot that still had generators (a pasted layer plays others) lists each generator once, and the
// next load's reset walks only live ones. With every layer on, an add changes nothing.
TEST(OscillatorSlots, AddingALayerLeavesNoGeneratorThatWentInTheModuleList)
{
    // Modules that are no slot's generators. The number stays constant while the list holds each
    // live generator once: a generator that is gone but still listed raises it by one, and so does
    // one listed twice.
    const auto modulesBesideGenerators = [](const OS& e)
    {
        int generators = 0;
        for (const auto& slot : e.oscillators)
            generators += slot.generatorCount();
        return e.getNumModules() - generators;
    };
    struct Case
    {
        const char* name;
        std::function<void(OS&)> add;
        int layers;
    };
    OrvelAudioProcessor source(true);
    // Layer 1 becomes a copy of layer 0 that plays slot 5 alone. Pasting it over a layer that
    // plays slot 0 leaves slot 0 with generators but no layer.
    source.getEngine().preset.layers[1] = source.getEngine().preset.layers[0];
    source.getEngine().preset.layers[1].sourceOsc = {};
    source.getEngine().preset.layers[1].sourceOsc.oscillators[5] = 1;
    const Case cases[] = {
        {"two adds in a row",
         [](OS& e)
         {
             EXPECT_EQ(LayerHelpers::createLayer(e), 1);
             EXPECT_EQ(LayerHelpers::createLayer(e), 2);
             // The second add must see that the first new layer has already taken its slot.
             EXPECT_NE(getLayerOscillators(e.preset, 1)[0], getLayerOscillators(e.preset, 2)[0]);
         },
         3},
        {"an add with every layer on",
         [](OS& e)
         {
             // Layer 0 is already on, so the adds return 1, 2 and so on up to the last index. One
             // more returns -1.
             for (int l = 1; l < kNumLayers; ++l)
                 ASSERT_EQ(LayerHelpers::createLayer(e), l);
             // The record is copied before the refused add and then compared byte for byte, so
             // even a small partial change would be noticed.
             const auto full = std::make_unique<OS_PRESET>(e.preset);
             EXPECT_EQ(LayerHelpers::createLayer(e), -1);
             EXPECT_EQ(std::memcmp(full.get(), &e.preset, sizeof(OS_PRESET)), 0) << "nothing changes";
         },
         kNumLayers},
        {"an add after a pasted layer left its slot",
         [&source](OS& e)
         {
             auto& clipboard = LayerClipboard::get();
             clipboard.copyLayer(source.getEngine(), source.getEngine().preset.layers[1]);
             ASSERT_TRUE(clipboard.pasteLayer(e, e.preset.layers[0]));
             // Emptied right after use, so the copied layer does not stay on the shared clipboard.
             clipboard.clear();
             ASSERT_NE(e.oscillators[0].generatorCount(), 0) << "the slot the layer played keeps its generators";
             EXPECT_EQ(LayerHelpers::createLayer(e), 1);
             // The new layer gets slot 0, which nobody plays any more but which still has
             // generators. Creating new ones there must first take the old ones off the module
             // list.
             EXPECT_EQ(getLayerOscillators(e.preset, 1)[0], 0);
         },
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvelAudioProcessor processor(true);
        OS& e = processor.getEngine();
        juce::MemoryBlock plain;
        // The state is saved before the add, so that loading it below also has to undo the added
        // layers.
        ASSERT_TRUE(e.copyState(plain, true));
        const int others = modulesBesideGenerators(e);
        c.add(e);
        EXPECT_EQ(int(LayerHelpers::getLayersInOrder(e.preset).size()), c.layers);
        EXPECT_EQ(modulesBesideGenerators(e), others) << "a generator that went is still listed";
        // The load resets every listed module.
        EXPECT_EQ(e.setChunk(plain.getData(), i32(plain.getSize()), true), i32(plain.getSize()));
        EXPECT_EQ(modulesBesideGenerators(e), others);
    }
}

// An imported sample goes in with a kind that plays it: a wavetable as a wavetable; a sample as it is on a kind that
// plays sample zones, else as a sample. A change of kind clears the pitch and stretch bytes, as every change of kind
// does; a kind kept keeps them.
TEST(OscillatorSlots, ImportedSamplesTakeAKindThatPlaysThem)
{
    struct Case
    {
        u8 before;
        bool wavetable;
        u8 after;
        u8 pitchOn;
    };
    const Case cases[] = {{kOscFM, false, kOscSample, 0},          {kOscWavetable, false, kOscSample, 0},
                          {kOscGrain, false, kOscGrain, 1},        {kOscTimestretch, false, kOscTimestretch, 1},
                          {kOscVirtualAnalog, true, kOscWavetable, 0}, {kOscWavetable, true, kOscWavetable, 1}};
    OrvelAudioProcessor processor(true);
    OS& e = processor.getEngine();
    // Reading always fails, so the checks are about the preset record alone and need no sample
    // files.
    e.readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return false; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.before));
        e.preset.osc[3].type = c.before;
        // Set again on every pass, because a change of kind clears it. It ends at 0 when the kind
        // changed and at 1 when it was kept.
        e.preset.osc[3].pitchOn = 1;
        e.preset.osc[3].variation = 0;
        // The variation is stored only when it is given: 4 for a sample, while the -1 passed with
        // a wavetable leaves the 0 set above.
        OscillatorHelpers::putImportedSample(e, 3, c.wavetable ? "User Samples/&Saw" : "User Samples/Kick",
                                             c.wavetable ? -1 : 4, c.wavetable);
        EXPECT_EQ(e.preset.osc[3].type, c.after);
        EXPECT_EQ(e.preset.osc[3].pitchOn, c.pitchOn);
        EXPECT_EQ(e.preset.osc[3].variation, c.wavetable ? 0 : 4);
        EXPECT_STREQ(e.preset.oscNames[3].name, c.wavetable ? "User Samples/&Saw" : "User Samples/Kick");
    }
}
