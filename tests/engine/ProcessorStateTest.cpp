#include "tests/state/RecordTestSupport.h"
#include "tests/engine/StateTestSupport.h"
#include "tests/support/TestSupport.h"

#include <chrono>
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

namespace
{
// Sample loaders whose one job holds the load until it is let go, as a slow disk would.
struct HeldLoaders : OS::SampleLoaderSource
{
    struct Job : juce::ThreadPoolJob
    {
        explicit Job(HeldLoaders& o) : juce::ThreadPoolJob("held loader"), owner(o) {}
        JobStatus runJob() override
        {
            owner.started.signal();
            owner.release.wait(10000);
            return jobHasFinished;
        }
        HeldLoaders& owner;
    };
    std::unique_ptr<juce::ThreadPoolJob> createLoader(OS&, int, const juce::String&) override
    {
        return std::make_unique<Job>(*this);
    }
    void decode(OS&, int, const juce::String&) override {}
    juce::WaitableEvent started, release;
};
} // namespace

TEST(ProcessorState, AStateSaveDuringASlowLoadGetsThePreviousStateAtOnce)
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
    HeldLoaders loaders;
    engine.sampleLoaders = &loaders;
    engine.readSampleFile = [](ORVEL_OSCILLATOR&, const char*) { return true; };
    const Bytes bankBefore = engineBlob(engine, false), presetBefore = engineBlob(engine, true);

    std::thread load([&] { engine.setChunk(incoming.data(), i32(incoming.size()), true); });
    ASSERT_TRUE(loaders.started.wait(10000));
    for (const bool preset : {false, true})
    {
        const auto start = std::chrono::steady_clock::now();
        juce::MemoryBlock saved;
        if (preset)
            target->getCurrentProgramStateInformation(saved);
        else
            target->getStateInformation(saved);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(10)) << (preset ? "program" : "bank");
        EXPECT_EQ(stateOf(saved), preset ? presetBefore : bankBefore) << "the state the load started from";
    }
    loaders.release.signal();
    load.join();
    engine.sampleLoaders = nullptr;
    EXPECT_EQ(engine.preset.layers[1].sourceOsc.oscillators[3], 1);
    EXPECT_NE(engineBlob(engine, false), bankBefore) << "after the load the new state";
}
