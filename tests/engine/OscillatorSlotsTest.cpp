#include "state/records/PresetDefaults.h"
#include "tests/engine/StateTestSupport.h"

using namespace Tarq;

TEST(OscillatorSlots, EachKindGetsItsGeneratorsAndSwitchingReplacesThem)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    const int modulesBefore = e.getNumModules() - e.oscillators[7].generatorCount();
    struct Case
    {
        u8 kind;
        const char* name;
        int generators;
        const char* loaded;
    };
    for (const Case c : {Case{kOscVirtualAnalog, "OSC/BASIC_SQR", 2, "OSC/BASIC_SQR"}, Case{kOscSample, "Rom5/Piano", 2, ""},
                         Case{kOscTimestretch, "Rom5/Loop", 1, ""}, Case{kOscWavetable, "Rom4WT/&Glass", 2, "WAVE"},
                         Case{kOscRetro, "Rom5/Chip", 2, ""}, Case{kOscCloud, "Rom5/Air", 1, ""},
                         Case{kOscFM, "", 1, "FM"}, Case{kOscGrain, "Rom5/Grit", 1, ""},
                         Case{kOscVirtualAnalog, "OSC/", 0, ""}, Case{kOscVirtualAnalog, "OSC/-", 0, ""},
                         Case{kOscSample, "ROM/XP12", 0, ""}, Case{kOscSample, "Rom5/-", 0, ""}})
    {
        SCOPED_TRACE(c.name);
        e.preset.osc[7].type = c.kind;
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
    EXPECT_STREQ(e.preset.oscNames[7].name, "Rom5/-");
    setText(e.preset.oscNames[7].name, "ROM/XP12");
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
    e.getEngineLock().enter(); // as a render in progress would
    std::atomic<bool> done{false};
    std::thread editor([&] {
        e.preset.osc[9].type = kOscFM;
        e.rebuildOscillatorGenerators(9);
        done = true;
    });
    juce::Thread::sleep(50);
    EXPECT_FALSE(done.load()) << "no generator changes under a running render";
    EXPECT_EQ(e.oscillators[9].fm, nullptr);
    e.getEngineLock().exit();
    editor.join();
    EXPECT_NE(e.oscillators[9].fm, nullptr);
}

TEST(OscillatorSlots, SharedSamplesAreFreedOnlyWithTheLastHolder)
{
    auto processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();
    int reads = 0;
    e.readSampleFile = [&](ORVEL_OSCILLATOR& slot, const char*) {
        ++reads;
        slot.audio = std::make_shared<int>(7);
        return true;
    };
    e.preset.osc[2].type = e.preset.osc[5].type = kOscSample;
    e.loadOscillatorSample(2, "Rom5/Pad");
    e.loadOscillatorSample(5, "ROM5/PAD");
    EXPECT_EQ(reads, 1) << "the later slot shares by name, letter case aside";
    std::weak_ptr<const void> audio = e.oscillators[2].audio;
    ASSERT_FALSE(audio.expired());
    EXPECT_EQ(e.oscillators[5].audio, e.oscillators[2].audio);
    e.releaseOscillatorSample(2);
    EXPECT_FALSE(audio.expired()) << "slot 5 still holds the sample";
    e.releaseOscillatorSample(5);
    EXPECT_TRUE(audio.expired());
    EXPECT_EQ(e.oscillators[5].sampleName[0], 0);
}
