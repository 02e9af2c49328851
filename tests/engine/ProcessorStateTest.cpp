#include "tests/state/RecordTestSupport.h"
#include "tests/engine/HeldSampleLoaders.h"
#include "tests/engine/StateTestSupport.h"
#include "tests/support/TestSupport.h"
#include "engine/LayerHelpers.h"
#include "foundation/TextUtilities.h"
#include "tests/support/AudioMeasure.h"

#include <chrono>
#include <future>
#include <thread>

using namespace Tarq;

namespace
{
// The load messages; the undo buttons' "undo_state" that every new snapshot sends is left out.
struct Messages : juce::ActionListener
{
    juce::StringArray received;
    void actionListenerCallback(const juce::String& message) override
    {
        if (message != "undo_state")
            received.add(message);
    }
};

Bytes stateOf(juce::MemoryBlock& m)
{
    const auto* p = static_cast<const u8*>(m.getData());
    return Bytes(p, p + m.getSize());
}
} // namespace

TEST(ProcessorState, HostStateRoundTripsThroughBothCalls)
{
    auto a = std::make_unique<OrvelAudioProcessor>();
    a->getEngine().preset.layer(0).amp.volume = 12;
    a->getEngine().instance.midiLearn.controllers[12] = 40;
    juce::MemoryBlock full, program;
    a->getStateInformation(full);
    a->getCurrentProgramStateInformation(program);
    ASSERT_GT(full.getSize(), 0u);
    ASSERT_GT(program.getSize(), 0u);

    auto b = std::make_unique<OrvelAudioProcessor>();
    Messages messages;
    b->addActionListener(&messages);
    b->setStateInformation(full.getData(), int(full.getSize()));
    EXPECT_TRUE(sameStoredSound(a->getEngine().preset, b->getEngine().preset));
    EXPECT_EQ(b->getEngine().instance.midiLearn.controllers[12], 40);

    auto c = std::make_unique<OrvelAudioProcessor>();
    c->addActionListener(&messages);
    c->setCurrentProgramStateInformation(program.getData(), int(program.getSize()));
    EXPECT_TRUE(sameStoredSound(a->getEngine().preset, c->getEngine().preset));
    EXPECT_NE(c->getEngine().instance.midiLearn.controllers[12], 40) << "a programme leaves the instance";
    // A bank through the programme call is a bank.
    c->setCurrentProgramStateInformation(full.getData(), int(full.getSize()));
    EXPECT_EQ(c->getEngine().instance.midiLearn.controllers[12], 40);

    EXPECT_TRUE(test::pumpUntil([&] { return messages.received.size() >= 3; }));
    EXPECT_EQ(messages.received, juce::StringArray({"bankLoaded", "presetLoaded", "bankLoaded"}));
    b->removeActionListener(&messages);
    c->removeActionListener(&messages);
}

// A host blob that cannot be applied is handed back byte for byte on the next save, so the user's project
// is never overwritten with a state the blob did not hold.
TEST(ProcessorState, RefusedHostStateStaysPendingAndSoundStays)
{
    auto a = std::make_unique<OrvelAudioProcessor>();
    juce::MemoryBlock good;
    a->getStateInformation(good);
    Bytes corrupt = stateOf(good);
    corrupt[60] ^= 0x10;
    Bytes newer = stateOf(good);
    std::memcpy(newer.data(), "ORVEL6 Bank\0\0\0\0", 16);

    for (const Bytes* blob : {&corrupt, &newer})
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        OS& engine = p->getEngine();
        engine.preset.layer(0).amp.volume = 9;
        const auto before = std::make_unique<OS_PRESET>(engine.preset);
        p->setStateInformation(blob->data(), int(blob->size()));
        EXPECT_TRUE(sameBytes(engine.preset, *before));
        EXPECT_TRUE(engine.isBusyLoading());
        EXPECT_EQ(blob == &newer, engine.futureFormat == 1);
        juce::MemoryBlock back;
        p->getStateInformation(back);
        EXPECT_EQ(stateOf(back), *blob);

        // The programme call keeps its own blob pending the same way.
        p->setCurrentProgramStateInformation(blob->data(), int(blob->size()));
        juce::MemoryBlock programBack;
        p->getCurrentProgramStateInformation(programBack);
        EXPECT_EQ(stateOf(programBack), *blob);

        // A good blob later is applied and nothing stays pending.
        p->setStateInformation(good.getData(), int(good.getSize()));
        EXPECT_FALSE(engine.isBusyLoading());
        juce::MemoryBlock fresh;
        p->getStateInformation(fresh);
        EXPECT_EQ(stateOf(fresh), stateOf(good));
    }
}

TEST(ProcessorStateThreaded, AStateSaveDuringASlowLoadGetsThePreviousStateAtOnce)
{
    // The preset to load plays a sample, so the load waits for its loader.
    auto source = std::make_unique<OrvelAudioProcessor>();
    auto& sound = source->getEngine().preset;
    sound.layers[1] = sound.layers[0];
    sound.layers[1].sourceOsc.oscillators[3] = 1;
    sound.osc[3].type = kOscSample;
    setText(sound.oscNames[3].name, "Rom5/Piano");
    const Bytes incoming = engineBlob(source->getEngine(), true);

    auto target = std::make_unique<OrvelAudioProcessor>();
    OS& engine = target->getEngine();
    engine.preset.layers[0].amp.volume = 77;
    test::HeldSampleLoaders loaders;
    engine.sampleLoaders = &loaders;
    engine.readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return true; };
    const Bytes bankBefore = engineBlob(engine, false), presetBefore = engineBlob(engine, true);

    std::thread load([&] { engine.setChunk(incoming.data(), i32(incoming.size()), true); });
    ASSERT_TRUE(loaders.started.wait(10000));
    for (const bool preset : {false, true})
    {
        // The loader stays held throughout: a save that waited for the load would never come back.
        juce::MemoryBlock saved;
        auto save = std::async(std::launch::async, [&]
        {
            if (preset)
                target->getCurrentProgramStateInformation(saved);
            else
                target->getStateInformation(saved);
        });
        const bool returned = save.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!returned) loaders.release.signal();
        save.wait();
        EXPECT_TRUE(returned) << (preset ? "program" : "bank") << " state waited for the load";
        EXPECT_EQ(stateOf(saved), preset ? presetBefore : bankBefore) << "the state the load started from";
    }
    loaders.release.signal();
    load.join();
    engine.sampleLoaders = nullptr;
    EXPECT_EQ(engine.preset.layers[1].sourceOsc.oscillators[3], 1);
    EXPECT_NE(engineBlob(engine, false), bankBefore) << "after the load the new state";
}

namespace
{
constexpr double kLayerRate = 48000.0;
constexpr int kLayerBlock = 256;
// The default oscillator plays note 45 at 55 Hz; each layer sounds a pitch of its own above it.
constexpr int kLayerTransposes[4] = {0, 12, 19, 24};

std::unique_ptr<OrvelAudioProcessor> preparedProcessor()
{
    auto p = std::make_unique<OrvelAudioProcessor>();
    p->setRateAndBufferSizeDetails(kLayerRate, kLayerBlock);
    p->prepareToPlay(kLayerRate, kLayerBlock);
    return p;
}

// The left channel of note 45 held from the start.
std::vector<float> renderNote45(OrvelAudioProcessor& p, int samples)
{
    p.reset();
    std::vector<float> left;
    juce::AudioBuffer<float> b(2, kLayerBlock);
    for (int done = 0; done < samples; done += kLayerBlock)
    {
        juce::MidiBuffer midi;
        if (done == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 45, juce::uint8(100)), 0);
        b.clear();
        p.processBlock(b, midi);
        left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + kLayerBlock);
    }
    return left;
}

// Level of each layer's pitch in a steady stretch of the note.
std::vector<double> layerLevels(OrvelAudioProcessor& p)
{
    constexpr int n = 16384;
    const auto sound = renderNote45(p, 2 * n);
    const auto amp = TestAudio::amplitudeSpectrum(sound.data() + n, n, true);
    std::vector<double> levels;
    for (const int t : kLayerTransposes)
    {
        const double bin = 55.0 * std::pow(2.0, t / 12.0) * n / kLayerRate;
        double peak = 0.0;
        for (int k = int(bin) - 2; k <= int(bin) + 3; ++k)
            peak = std::max(peak, amp[size_t(k)]);
        levels.push_back(peak);
    }
    return levels;
}
} // namespace

// Layers added as the layer page adds them, each with a pitch and settings of its own, come back from every way
// a sound is stored: all four enabled, every field as written, and all four audible at their own pitch.
TEST(ProcessorState, EveryEnabledLayerSurvivesHostStateProgramStateAndProgramFiles)
{
    auto author = preparedProcessor();
    OS& e = author->getEngine();
    for (int l = 0; l < 4; ++l)
    {
        if (l > 0)
        {
            ASSERT_EQ(LayerHelpers::createLayer(e), l);
        }
        const int slot = getLayerOscillators(e.preset, l)[0];
        copyStringZeroed(e.preset.oscNames[slot].name, "OSC/BASIC_SINE", i32(sizeof(e.preset.oscNames[slot].name)));
        e.preset.osc[slot].transpose = i8(kLayerTransposes[l]);
        auto& lay = e.preset.layers[l];
        lay.filters[0].enable = 0;
        lay.amp.volume = i8(110 - 4 * l);
        lay.amp.pan = i8(-20 + 10 * l);
        lay.amp.release = i8(30 + l);
        e.releaseOscillatorSample(slot);
        e.createOscillatorGenerators(slot);
        e.updateOscillatorSetup(slot);
    }
    e.updateFromPreset();
    const auto written = layerLevels(*author);
    for (double level : written)
        ASSERT_GT(level, 0.05) << "every layer of the authored sound plays";

    juce::MemoryBlock host, program;
    author->getStateInformation(host);
    author->getCurrentProgramStateInformation(program);
    const auto file = test::scratchFolder("layer-round-trip").getChildFile("LD Four Layers.fxp");
    ASSERT_TRUE(e.saveFXP(file));

    const std::function<void(OrvelAudioProcessor&)> loads[] = {
        [&](OrvelAudioProcessor& p) { p.setStateInformation(host.getData(), int(host.getSize())); },
        [&](OrvelAudioProcessor& p) { p.setCurrentProgramStateInformation(program.getData(), int(program.getSize())); },
        [&](OrvelAudioProcessor& p) { ASSERT_TRUE(p.getEngine().loadFXP(file)); },
    };
    const char* names[] = {"host state", "program state", "program file"};
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(names[way]);
        auto loaded = preparedProcessor();
        loads[way](*loaded);
        const auto& q = loaded->getEngine().preset;
        EXPECT_EQ(LayerHelpers::getLayersInOrder(q).size(), 4);
        for (int l = 0; l < 4; ++l)
            EXPECT_TRUE(sameBytes(q.layers[l], e.preset.layers[l])) << "layer " << l;
        EXPECT_TRUE(sameStoredSound(e.preset, q));
        const auto levels = layerLevels(*loaded);
        for (int l = 0; l < 4; ++l)
            EXPECT_NEAR(TestAudio::toDb(levels[size_t(l)]), TestAudio::toDb(written[size_t(l)]), 0.5) << "layer " << l;
    }
}
