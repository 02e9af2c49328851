// Editing while the audio thread renders: what takes the engine lock, and whether any block drops out.
#include "dsp/effects/FXId.h"
#include "dsp/effects/Glitch.h"
#include "dsp/effects/Impulse.h"
#include "dsp/effects/ReverbWrapper.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "engine/FxGroupApply.h"
#include "engine/OSHelpersFX.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"
#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

using namespace Tarq;

namespace
{
constexpr int kBlock = 512;
constexpr int kChord[5] = {48, 55, 60, 64, 67};

// The default sound with a five-note chord held, rendered as a host renders it.
struct HeldChord
{
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& os = processor->getEngine();
    juce::AudioBuffer<float> buffer{2, kBlock};

    // `sound`: a saved sound loaded as a host loads one, in place of the default.
    explicit HeldChord(const juce::MemoryBlock* sound = nullptr)
    {
        processor->setRateAndBufferSizeDetails(44100.0, kBlock);
        processor->prepareToPlay(44100.0, kBlock);
        if (sound != nullptr) processor->setCurrentProgramStateInformation(sound->getData(), int(sound->getSize()));
        juce::MidiBuffer midi;
        for (int note : kChord)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        render(midi);
        for (int i = 0; i < 20; ++i)
            render();
    }
    ~HeldChord() { processor->releaseResources(); }

    // The block's peak: 0 for a block the render dropped.
    float render(juce::MidiBuffer midi = {})
    {
        buffer.clear();
        processor->processBlock(buffer, midi);
        return buffer.getMagnitude(0, kBlock);
    }

    std::uint64_t lockEntries() { return os.getEngineLock().waitingEntries(); }
};

// Insert types whose members take their memory without the lock; the limiter's look-ahead is a latency.
constexpr u8 kDegrader = 4, kDistortion = 5, kLimiter = 12;

// A short decaying impulse in place of a file.
bool madeUpImpulse(const juce::String&, const juce::File&, float, ImpulseData& out)
{
    if (!out.allocate(2000, true)) return false;
    out.rate = 44100;
    for (int i = 0; i < out.frames; ++i)
        out.left[i] = out.right[i] = i16(20000.0 * std::exp(-i / 300.0) * ((i % 2) != 0 ? 1 : -1));
    return true;
}

void lfoToCutoff(MODMATRIX2_SLOT& slot, int depth)
{
    slot = MODMATRIX2_SLOT{};
    std::memcpy(slot.source, "LFO1", 4);
    std::memcpy(slot.destination, "Cut", 3);
    slot.depth = i8(depth);
    slot.enable = 1;
}

// The default sound changed by `edit`, as a host saves it.
juce::MemoryBlock soundWith(const std::function<void(OS_PRESET&)>& edit)
{
    OrvelAudioProcessor source;
    source.setRateAndBufferSizeDetails(44100.0, kBlock);
    source.prepareToPlay(44100.0, kBlock);
    edit(source.getEngine().preset);
    source.getEngine().updateFromPreset();
    juce::MemoryBlock sound;
    source.getCurrentProgramStateInformation(sound);
    source.releaseResources();
    return sound;
}
} // namespace

TEST(EngineLockUse, RefreshTakesTheLockOnlyForAStructuralChange)
{
    const juce::MemoryBlock sound = soundWith(
        [](OS_PRESET& p)
        {
            auto& filter = p.layers[0].filters[0];
            filter.enable = 1;
            filter.type = 1; // a mode of the first filter kind
            lfoToCutoff(p.layers[0].modMatrix[0], 64);
            auto& chain = p.mainFxGroup().chain;
            chain.inserts[0].prop = {1, kDistortion};
            chain.glitch.enable = 1;
            chain.reverb.enable = 1;
            copyStringZeroed(chain.reverb.type, "solar", i32(sizeof chain.reverb.type));
            copyStringZeroed(chain.impulse.name, "Short Room", i32(sizeof chain.impulse.name));
        });
    HeldChord h(&sound);
    auto& p = h.os.preset;
    auto& filter = p.layers[0].filters[0];
    auto& chain = p.mainFxGroup().chain;
    auto& insert = chain.inserts[0];
    ASSERT_EQ(insert.prop.type, kDistortion) << "the sound was loaded";
    ASSERT_GE(chain.prop.count, 2) << "a list that one entry less changes";
    // The convolution reads its impulse from a folder: here from a made-up one, at once.
    FxChain& mainChain = h.os.fxChains[kMainFxGroup];
    mainChain.setImpulseLookup(&madeUpImpulse);
    mainChain.setImpulseFolder(juce::File::getSpecialLocation(juce::File::tempDirectory));
    auto* impulse = dynamic_cast<fx::Impulse*>(mainChain.effect(FXId::kImpulse));
    ASSERT_NE(impulse, nullptr);
    auto* reverb = dynamic_cast<fx::ReverbWrapper*>(mainChain.effect(FXId::kReverb));
    ASSERT_NE(reverb, nullptr);
    ASSERT_EQ(reverb->getKind(), 2u) << "the sound's reverb is of the network kind";
    auto& latencyMode = h.os.instance.sound.latencyMode;
    ASSERT_EQ(latencyMode, 1);
    // The chain's last insert is a look-ahead limiter: its attack is a latency.
    auto& last = chain.inserts[4];
    ASSERT_EQ(last.prop.type, kLimiter);
    ASSERT_GT(mainChain.getLatency(), 0.0f);
    i8* limiter = last.types[kLimiter].values;

    // Several changes of structure in one refresh still enter the lock once.
    auto manyStructures = [&](bool switched)
    {
        filter.type = u8(switched ? 14 : 1);
        p.layers[1].filters[1].type = u8(switched ? 14 : 1);
        insert.prop.type = u8(switched ? kDegrader : kDistortion);
        chain.glitch.enable = u8(switched ? 0 : 1);
        chain.prop.count = i8(chain.prop.count + (switched ? -1 : 1));
        copyStringZeroed(chain.reverb.type, switched ? "room" : "solar", i32(sizeof chain.reverb.type));
        chain.impulse.enable = u8(switched ? 1 : 0);
        latencyMode = u8(switched ? 2 : 1);
    };
    auto reverbType = [&](const char* type) { copyStringZeroed(chain.reverb.type, type, i32(sizeof chain.reverb.type)); };
    struct Edit
    {
        const char* what;
        std::function<void()> change;
        std::uint64_t entries;
        bool latencyMoves = false;     // what the host is told
        std::function<bool()> arrived = {}; // the switch itself, where it shows
    };
    auto reverbIs = [&](u32 kind) { return [&, kind] { return reverb->getKind() == kind && reverb->isAllocated(); }; };
    const Edit edits[] = {
        {"nothing", [] {}, 0},
        {"cutoff", [&] { filter.cutoff = i8(filter.cutoff == 40 ? 90 : 40); }, 0},
        {"resonance and mode", [&] { filter.resonance = 77, filter.type = 2; }, 0},
        {"modulation depth", [&] { p.layers[0].modMatrix[0].depth = 33; }, 0},
        {"layer volume and pan", [&] { p.layers[0].amp.volume = 70, p.layers[0].amp.pan = -20; }, 0},
        {"main matrix depth", [&] { p.modMatrix[0].depth = i8(p.modMatrix[0].depth == 50 ? 51 : 50); }, 0},
        {"delay and reverb dials", [&] { chain.delay.time = 30, chain.reverb.decay = 90; }, 0},
        {"glitch depth", [&] { chain.glitch.depth = 40; }, 0},
        {"group LFO shape", [&] { p.mainFxGroup().lfos[1].shape = 2; }, 0},
        {"filter kind", [&] { filter.type = 14; }, 1},
        {"filter kind back", [&] { filter.type = 1; }, 1},
        {"insert dial", [&] { insert.types[kDistortion].values[3] = i8(insert.types[kDistortion].values[3] + 9); }, 0},
        {"insert type", [&] { insert.prop.type = kDegrader; }, 1},
        {"insert type back", [&] { insert.prop.type = kDistortion; }, 1},
        {"glitch off", [&] { chain.glitch.enable = 0; }, 1},
        {"glitch on", [&] { chain.glitch.enable = 1; }, 1},
        {"filter kinds of two layers, an insert type, the glitch, the chain's list, the reverb's kind, the "
         "convolution and the latency mode at once",
         [&] { manyStructures(true); }, 1, true, [&] { return reverbIs(1)() && impulse->hasImpulse(); }},
        {"all of them back", [&] { manyStructures(false); }, 1, true,
         [&] { return reverbIs(2)() && !impulse->isAllocated(); }},
        {"reverb variant", [&] { reverbType("nova"); }, 0},
        {"reverb kind", [&] { reverbType("hall"); }, 1, false, reverbIs(1)},
        {"reverb kind back", [&] { reverbType("solar"); }, 1, false, reverbIs(2)},
        {"convolution on", [&] { chain.impulse.enable = 1; }, 1, false,
         [&] { return impulse->isAllocated() && impulse->hasImpulse(); }},
        {"convolution dial", [&] { chain.impulse.gain = i16(chain.impulse.gain + 20); }, 0},
        {"convolution off", [&] { chain.impulse.enable = 0; }, 1, false, [&] { return !impulse->isAllocated(); }},
        {"latency mode fixed", [&] { latencyMode = 2; }, 1, true},
        {"latency mode automatic", [&] { latencyMode = 1; }, 1, true},
        {"limiter attack", [&] { limiter[4] = i8(limiter[4] == 40 ? 20 : 40); }, 1, true},
        {"limiter release", [&] { limiter[5] = i8(limiter[5] + 9); }, 0},
        {"limiter out", [&] { last.prop.type = kDistortion; }, 1, true},
        {"limiter in", [&] { last.prop.type = kLimiter; }, 1, true},
    };
    for (const Edit& e : edits)
    {
        e.change();
        const auto before = h.lockEntries();
        const int latency = h.processor->getLatencySamples();
        h.os.updateFromPreset();
        EXPECT_EQ(h.lockEntries() - before, e.entries) << e.what;
        EXPECT_EQ(h.processor->getLatencySamples() != latency, e.latencyMoves) << e.what;
        if (e.arrived)
        {
            EXPECT_TRUE(e.arrived()) << e.what;
        }
        // A longer latency delays the sound: the blocks it covers are silent.
        if (e.latencyMoves)
            for (int b = 0; b < 3; ++b)
                h.render();
        EXPECT_GT(h.render(), 1.0e-4f) << e.what;
    }
}

// The convolution switched on with its response arriving in the same refresh: the response is in once it returns.
TEST(EngineLockUseThreaded, ConvolutionSwitchedOnInARefreshHoldsItsResponse)
{
    HeldChord h;
    FxChain& mainChain = h.os.fxChains[kMainFxGroup];
    mainChain.setImpulseLookup(&madeUpImpulse);
    mainChain.setImpulseFolder(juce::File::getSpecialLocation(juce::File::tempDirectory));
    auto& record = h.os.preset.mainFxGroup().chain.impulse;
    copyStringZeroed(record.name, "Short Room", i32(sizeof record.name));
    record.enable = 1;
    const auto before = h.lockEntries();
    h.os.updateFromPreset();
    EXPECT_EQ(h.lockEntries() - before, 1u);
    auto* impulse = dynamic_cast<fx::Impulse*>(mainChain.effect(FXId::kImpulse));
    ASSERT_NE(impulse, nullptr);
    EXPECT_TRUE(impulse->isAllocated());
    EXPECT_TRUE(impulse->hasImpulse());
    EXPECT_TRUE(mainChain.impulseData.isLoaded());
    EXPECT_EQ(mainChain.impulseName, "Short Room");
}

namespace
{
struct Storm
{
    int blocks = 0, silent = 0;
};

// The audio thread renders the held chord while this thread makes `edits` edits (and until 50 blocks are done).
template <typename Edit>
Storm renderWhileEditing(HeldChord& h, int edits, Edit&& edit)
{
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0}, silent{0};
    std::thread audio(
        [&]
        {
            while (!done.load())
            {
                silent += h.render() == 0.0f ? 1 : 0;
                ++blocks;
            }
        });
    for (int i = 0; i < edits || blocks.load() < 50; ++i)
        edit(i);
    done = true;
    audio.join();
    return {blocks.load(), silent.load()};
}
} // namespace

// Without a lock the render meets no held lock, however often the editor refreshes: not one block drops out.
TEST(EngineConcurrencyThreaded, ValueEditsWhileRenderingDropNoBlock)
{
    HeldChord h;
    auto& filter = h.os.preset.layers[0].filters[0];
    auto& depth = h.os.preset.layers[0].modMatrix[0].depth;
    lfoToCutoff(h.os.preset.layers[0].modMatrix[0], 64);
    h.os.updateFromPreset();
    const Storm s = renderWhileEditing(h, 400,
                                       [&](int i)
                                       {
                                           // Stored as the editor's widgets store them.
                                           storeShared(filter.cutoff, i8(40 + i % 60));
                                           storeShared(depth, i8(1 + i % 100));
                                           h.os.updateFromPreset();
                                       });
    EXPECT_EQ(s.silent, 0) << "of " << s.blocks << " blocks";
}

// An insert dial dragged while the chord plays: the refresh hands the value to the chain's tick without the lock,
// and the running effect ends with the value the record holds.
TEST(EngineConcurrencyThreaded, InsertDialDragsReachTheRunningEffect)
{
    HeldChord h;
    auto& insert = h.os.preset.mainFxGroup().chain.inserts[0];
    insert.prop = {1, kDistortion};
    h.os.updateFromPreset();
    i8& drive = insert.types[kDistortion].values[3];
    const auto before = h.lockEntries();
    const Storm s = renderWhileEditing(h, 400,
                                       [&](int i)
                                       {
                                           // Stored as the editor stores it: the tick reads the byte meanwhile.
                                           storeShared(drive, i8(i % 128));
                                           h.os.updateFromPreset();
                                       });
    EXPECT_EQ(s.silent, 0) << "of " << s.blocks << " blocks";
    EXPECT_EQ(h.lockEntries(), before);
    drive = 77;
    h.os.updateFromPreset();
    h.render();
    IEffect* member = h.os.fxChains[kMainFxGroup].insert(0).effectForType(kDistortion);
    EXPECT_FLOAT_EQ(member->getParameter(4), 77.0f / 127.0f);
}

// The LFO modules take their records on the audio thread: edits of the layer, group and main LFOs while the
// chord plays, and afterwards each module runs the shape its record holds.
TEST(EngineConcurrencyThreaded, LfoEditsReachTheRunningModules)
{
    HeldChord h;
    auto& p = h.os.preset;
    auto& group = p.mainFxGroup();
    const Storm s = renderWhileEditing(h, 300,
                                       [&](int i)
                                       {
                                           storeShared(p.layers[0].lfos[0].shape, u8(i % 5));
                                           storeShared(p.layers[0].lfos[0].offset, i8(i % 127));
                                           storeShared(group.lfos[1].shape, u8(i % 5));
                                           storeShared(p.userLfos[2].shape, u8(i % 5));
                                           h.os.updateFromPreset();
                                       });
    EXPECT_EQ(s.silent, 0);
    p.layers[0].lfos[0].shape = 3;
    group.lfos[1].shape = 2;
    p.userLfos[2].shape = 4;
    h.os.updateFromPreset();
    h.render();
    EXPECT_EQ(h.os.layers[0].lfo[0].shape, 3);
    EXPECT_EQ(h.os.layers[0].lfo[1].shape, 3);
    EXPECT_EQ(h.os.fxChains[kMainFxGroup].lfos[1].shape, 2);
    EXPECT_EQ(h.os.mainModulation.mainLfos[2].shape, 4);
}

// A refresh hands the vinylizer the recordings it already plays: nothing is rewound, nothing waits.
TEST(EngineConcurrencyThreaded, VinylizerKeepsPlayingThroughRefreshes)
{
    HeldChord h;
    auto& chain = h.os.preset.mainFxGroup().chain;
    chain.prop.count = 1;
    std::memset(chain.prop.entries[0], 0, sizeof chain.prop.entries[0]);
    std::memcpy(chain.prop.entries[0], "vinylizer", 9);
    chain.vinylizer = VINYLIZER_PRESET{};
    chain.vinylizer.enable = 1;
    chain.vinylizer.params[0] = 127;
    chain.vinylizer.params[3] = 127;
    h.os.updateFromPreset();
    for (int b = 0; b < 5; ++b)
        h.render();
    const auto before = h.lockEntries();
    const Storm s = renderWhileEditing(h, 300, [&](int) { h.os.updateFromPreset(); });
    EXPECT_EQ(s.silent, 0);
    EXPECT_EQ(h.lockEntries(), before);
}

namespace
{
// The main chain plays only the glitch; pattern `k` is drawn flat at `level` and rendered as the panel does.
struct GlitchDrag
{
    HeldChord& h;
    static constexpr int k = 3;
    fx::Glitch* glitch = nullptr;

    explicit GlitchDrag(HeldChord& held) : h(held)
    {
        auto& chain = h.os.preset.mainFxGroup().chain;
        chain.prop.count = 1;
        std::memset(chain.prop.entries[0], 0, sizeof chain.prop.entries[0]);
        std::memcpy(chain.prop.entries[0], "glitch", 6);
        chain.glitch.enable = 1;
        h.os.updateFromPreset();
        glitch = dynamic_cast<fx::Glitch*>(h.os.fxChains[kMainFxGroup].effect(FXId::kGlitch));
    }

    void draw(float level)
    {
        GLITCH_PATTERN pattern{};
        const ShapePoint points[2] = {{0.0f, level, 0.0f}, {1.0f, level, 0.0f}};
        std::memcpy(pattern.steps, points, sizeof points);
        pattern.settings[0] = 2;
        OSHelpers::FX::applyFxGroupGlitchPattern(h.os, kMainFxGroup, k, pattern);
    }

    // How many of the effect's table points differ from `level`.
    int pointsOtherThan(float level) const
    {
        int n = 0;
        for (int i = 0; i < fx::Glitch::kPoints + 3; ++i)
            n += std::abs(glitch->pattern(k)[i] - level) > 1.0e-6f ? 1 : 0;
        return n;
    }
};
} // namespace

// A pattern dragged while the chord plays: each drawn table goes to the next block without the lock; only an edit
// that comes before the block took the last one waits for the lock, and the later table wins.
TEST(EngineConcurrencyThreaded, GlitchPatternDragsReachTheRunningEffect)
{
    HeldChord h;
    GlitchDrag drag(h);
    ASSERT_NE(drag.glitch, nullptr);
    ASSERT_TRUE(drag.glitch->isAllocated());
    const auto before = h.lockEntries();
    for (int i = 1; i <= 20; ++i)
    {
        drag.draw(0.04f * float(i));
        EXPECT_GT(h.render(), 1.0e-4f);
        EXPECT_EQ(drag.pointsOtherThan(0.04f * float(i)), 0) << i;
    }
    EXPECT_EQ(h.lockEntries(), before);

    drag.draw(0.3f);
    drag.draw(0.6f);
    EXPECT_EQ(h.lockEntries(), before + 1);
    EXPECT_EQ(drag.pointsOtherThan(0.6f), 0);
    h.render();
    EXPECT_EQ(drag.pointsOtherThan(0.6f), 0) << "the older table was not put back";

    // Both sides at once, for the thread checker; the last table is in place after the next block.
    renderWhileEditing(h, 300, [&](int i) { drag.draw(float(i % 100) * 0.01f); });
    drag.draw(0.25f);
    h.render();
    EXPECT_EQ(drag.pointsOtherThan(0.25f), 0);
}

// A learn completed by incoming controllers on the audio thread while the editor chooses targets and polls.
TEST(EngineConcurrencyThreaded, ControllersLearntWhileTheEditorPolls)
{
    const test::ScopedHome home("learn-concurrency");
    HeldChord h;
    auto& learned = h.os.instance.midiLearn.controllers;
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            for (int b = 0; !done.load(); ++b)
            {
                juce::MidiBuffer midi;
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 40 + b % 8, 64), 0);
                h.render(midi);
            }
        });
    int finished = 0;
    for (int i = 0; i < 2000 && finished < 20; ++i)
    {
        if (!h.os.isMidiLearnPending()) h.os.setMidiLearnTarget(&learned[9]);
        finished += h.os.finishMidiLearn() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    audio.join();
    EXPECT_GE(finished, 20);
    EXPECT_GE(learned[9], 40);
    EXPECT_LT(learned[9], 48);
}

// The arpeggiator's note order and the oscillators' key maps go over to the audio thread at its next block:
// edited while the chord plays, and afterwards the running order and the slot follow their records.
TEST(EngineConcurrencyThreaded, ArpeggiatorAndOscillatorEditsReachTheAudioThread)
{
    HeldChord h;
    auto& p = h.os.preset;
    int slot = 0;
    while (slot < kNumOscillators - 1 && p.layers[0].sourceOsc.oscillators[slot] == 0)
        ++slot;
    auto& arp = p.layers[0].arp;
    auto& osc = p.osc[slot];
    arp.enable = 1;
    arp.mode = 0;
    osc.rangesOn = 1;
    osc.keyLow = 0, osc.keyHigh = 127, osc.keyFadeIn = 0, osc.keyFadeOut = 0;
    osc.velocityLow = 0, osc.velocityHigh = 127, osc.velocityFadeIn = 0, osc.velocityFadeOut = 0;
    h.os.updateFromPreset();
    renderWhileEditing(h, 300,
                       [&](int i)
                       {
                           storeShared(arp.octaves, i8(i % 4));
                           storeShared(osc.keyFadeIn, i8(i % 8));
                           h.os.updatePatternPlayers();
                           h.os.updateOscillatorSetup(slot);
                       });
    storeShared(arp.octaves, i8(2));
    storeShared(osc.keyFadeIn, i8(0));
    storeShared(osc.keyLow, i8(60));
    storeShared(osc.keyHigh, i8(64));
    h.os.updatePatternPlayers();
    h.os.updateOscillatorSetup(slot);
    h.render();
    EXPECT_EQ(h.os.layerPlay[0].pattern.generator.octaveRange, 3);
    EXPECT_EQ(h.os.oscillators[slot].keyGain[59], 0.0f);
    EXPECT_EQ(h.os.oscillators[slot].keyGain[62], 1.0f);
    EXPECT_EQ(h.os.oscillators[slot].keyGain[65], 0.0f);
}

// The routing page's FX-group edits while the chord plays and a host loads the sound again and again on its own
// thread: a group reset, a layer sent to a group and its group back to the main chain, effects added, carried to
// another chain, reordered and removed. Each edit writes the group records the audio thread reads inside the
// engine lock, with the chains made from them (left to a load, on the load's thread as it lets go); afterwards
// every chain runs the entries its record lists.
TEST(EngineConcurrencyThreaded, FxGroupEditsWhileRenderingAndLoadingKeepTheRecordsAndChainsTogether)
{
    constexpr int kGroup = 2, kOther = 3;
    const auto sound = soundWith(
        [](OS_PRESET& p)
        {
            p.layers[0].properties.fxGroup = kGroup;
            auto& group = p.fxGroups[kGroup];
            group.properties.active = 1;
            setText(group.chain.prop.entries[0], "delay");
            setText(group.chain.prop.entries[1], "filter");
            group.chain.prop.count = 2;
            group.chain.delay.enable = group.chain.filter.enable = 1;
            group.lfos[0].speed = 40;
        });
    HeldChord h(&sound);
    std::atomic<bool> done{false};
    std::atomic<int> loads{0};
    std::thread host(
        [&]
        {
            while (!done)
            {
                h.processor->setCurrentProgramStateInformation(sound.getData(), int(sound.getSize()));
                ++loads;
                // Blocks render between the loads.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        });
    const Storm s = renderWhileEditing(
        h, 280,
        [&](int i)
        {
            using namespace OSHelpers;
            switch (i % 7)
            {
            case 0: FX::resetFXGroup(h.os, kGroup); break;
            case 1: Layer::setLayerFXGroup(h.os, 0, kOther); break;
            case 2: Layer::sendGroupToMain(h.os, kOther); break;
            case 3: FX::addNewEffect(h.os, kGroup, FXId::kReverb, -1, 0); break;
            case 4: FX::moveEffect(h.os, kGroup, FXId::kReverb, kMainFxGroup, -1, false); break;
            case 5: FX::storeChainOrder(h.os, kGroup, {"filter", "delay"}); break;
            default: FX::removeEffect(h.os, kGroup, FXId::kDelay); break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    done = true;
    host.join();
    EXPECT_GT(loads.load(), 0);
    EXPECT_GT(s.blocks, 0);
    // The watchdog makes what a load left on its own thread: the checks hold the loads' lock, which keeps it out.
    const auto settled = h.os.lockStateLoads();
    for (int g = 0; g < OS::kNumFxChains; ++g)
    {
        const auto& prop = h.os.preset.fxGroups[g].chain.prop;
        const auto& chain = h.os.fxChains[g];
        ASSERT_EQ(chain.activeSlotCount(), std::clamp<int>(prop.count, 0, kMaxChainEntries)) << "group " << g;
        for (int k = 0; k < chain.activeSlotCount(); ++k)
            EXPECT_EQ(chain.getSlot(k).id, FXId::fromName(prop.entries[k], kChainEntryLength)) << "group " << g;
    }
}
