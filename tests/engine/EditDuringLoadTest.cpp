// An edit's refresh, an effect panel's apply, or an edit that reaches the engine outside the refresh (a sample
// slot's live update, a drawn glitch pattern, a component preset or MIDI map, an instrument import) that meets a
// preset load on another thread: the sound the load installs is the sound a load alone installs (with the edit,
// where the edit comes after it), whenever in the load the edit comes.
#include "content/samples/InstrumentImport.h"
#include "dsp/effects/Glitch.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "engine/FxGroupApply.h"
#include "engine/LayerClipboard.h"
#include "engine/LayerHelpers.h"
#include "engine/OSHelpersFX.h"
#include "engine/OscillatorHelpers.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "engine/samples/SampleUpdateTask.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "foundation/TextUtilities.h"
#include "state/MidiLearnJson.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"
#include "support/HeldLoad.h"
#include "support/MainChainSounds.h"
#include "support/TestSupport.h"
#include "tests/content/UserSampleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Tarq;
using ComponentPresetIO::LoadResult;

namespace
{
using Clock = std::chrono::steady_clock;

struct InstalledLink
{
    const IDSPModule* source;
    int curve, kind;
    u32 destination;
    float amount;
    bool operator==(const InstalledLink&) const = default;
};

// Layer 0's modulation links as the audio thread applies them.
std::vector<InstalledLink> installedLinks(const OS& engine)
{
    const auto& links = engine.layers[0].modulationLinks;
    std::vector<InstalledLink> out;
    for (int i = 0; i < links.count; ++i)
    {
        const auto& e = links.entries[i];
        out.push_back({e.source, e.curve, e.outputKind, e.destination, e.amount});
    }
    return out;
}

void routeToCutoff(MODMATRIX2_SLOT& slot, const char* source)
{
    std::memset(&slot, 0, sizeof slot);
    std::strncpy(slot.source, source, sizeof slot.source - 1);
    std::strncpy(slot.destination, "Cut", sizeof slot.destination - 1);
    slot.depth = 64;
    slot.enable = 1;
}

// Sounds A and B differ in layer 0's first matrix slot only: LFO1 or LFO2 to the cutoff.
juce::MemoryBlock soundWith(OS& engine, const char* source)
{
    routeToCutoff(engine.preset.layers[0].modMatrix[0], source);
    engine.updateFromPreset();
    juce::MemoryBlock blob;
    engine.copyState(blob, true);
    return blob;
}

bool load(OS& engine, const juce::MemoryBlock& blob)
{
    return engine.setChunk(blob.getData(), i32(blob.getSize()), true) == i32(blob.getSize());
}

void spinFor(Clock::duration wait)
{
    const auto until = Clock::now() + wait;
    while (Clock::now() < until)
        std::this_thread::yield();
}

// Loads the sound on one thread while another edits, both let go at once; true when the load took the state.
bool loadWhileEditing(OS& engine, const juce::MemoryBlock& sound, const std::function<void()>& edit)
{
    std::atomic<bool> go{false};
    bool loaded = false;
    std::thread loader([&] {
        while (!go.load())
            std::this_thread::yield();
        loaded = load(engine, sound);
    });
    std::thread editor([&] {
        while (!go.load())
            std::this_thread::yield();
        edit();
    });
    go = true;
    loader.join();
    editor.join();
    return loaded;
}
} // namespace

TEST(PresetLoadThreaded, AnEditDuringALoadLeavesTheLoadedModulationInstalled)
{
    test::ScopedHome home("edit-during-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const juce::MemoryBlock sounds[2] = {soundWith(engine, "LFO1"), soundWith(engine, "LFO2")};

    // What a load alone installs, and how long one takes.
    std::vector<InstalledLink> clean[2];
    Clock::duration longest{};
    for (int s = 0; s < 2; ++s)
    {
        const auto start = Clock::now();
        ASSERT_TRUE(load(engine, sounds[s]));
        longest = std::max(longest, Clock::now() - start);
        clean[s] = installedLinks(engine);
    }
    ASSERT_EQ(clean[0].size(), 1u);
    ASSERT_EQ(clean[1].size(), 1u);
    ASSERT_NE(clean[0], clean[1]) << "the two sounds must install different links";

    // One thread loads, another refreshes once at a moment spread over the length of a load.
    constexpr int kRounds = 300;
    std::mt19937 random(58);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    int wrong = 0, last = 1;
    for (int round = 0; round < kRounds; ++round)
    {
        const int s = last = int(random() % 2);
        const auto delay = std::chrono::nanoseconds(moment(random));
        ASSERT_TRUE(loadWhileEditing(engine, sounds[s],
                                     [&]
                                     {
                                         spinFor(delay);
                                         engine.updateFromPreset();
                                     }));
        if (installedLinks(engine) != clean[s])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "rounds of " << kRounds << " whose installed links differ from a clean load's";

    // Nothing was left behind for a later refresh to keep: the record and the links agree.
    engine.updateFromPreset();
    EXPECT_EQ(installedLinks(engine), clean[last]);
}

namespace
{
// An effect of the main chain whose structure an apply installs from the record: what the record asks for and what the
// chain has installed, as one number each.
struct EffectApply
{
    const char* name;
    void (*write)(FX_CHAIN_PRESET& record, int sound);
    bool (*apply)(OS& engine, int group);
    long long (*recorded)(const FX_CHAIN_PRESET& record);
    long long (*installed)(FxChain& chain);
};

const EffectApply kEffectApplies[] = {
    {"reverb",
     [](FX_CHAIN_PRESET& r, int sound)
     {
         r.reverb.enable = 1;
         std::memset(r.reverb.type, 0, sizeof r.reverb.type);
         std::strcpy(r.reverb.type, sound == 0 ? "hall" : "singularity");
     },
     ::OSHelpers::FX::applyFxGroupReverb,
     [](const FX_CHAIN_PRESET& r)
     { return (long long) test::recordedReverbKind(r.reverb) * 2 + (r.reverb.enable != 0 ? 1 : 0); },
     [](FxChain& c)
     {
         auto& reverb = test::installedReverb(c);
         return (long long) reverb.getKind() * 2 + (reverb.isAllocated() ? 1 : 0);
     }},
    {"insert",
     [](FX_CHAIN_PRESET& r, int sound)
     {
         r.inserts[0].prop.enable = 1;
         r.inserts[0].prop.type = u8(sound == 0 ? 5 : 12);
     },
     ::OSHelpers::FX::applyFxGroupInserts,
     [](const FX_CHAIN_PRESET& r) { return (long long) r.inserts[0].prop.type; },
     [](FxChain& c) { return (long long) c.insert(0).selectedType; }},
    {"delay",
     [](FX_CHAIN_PRESET& r, int sound) { r.delay.enable = u8(sound == 0 ? 1 : 0); },
     ::OSHelpers::FX::applyFxGroupDelay,
     [](const FX_CHAIN_PRESET& r) { return (long long) (r.delay.enable != 0); },
     [](FxChain& c) { return (long long) c.effect(FXId::kDelay)->isAllocated(); }},
};
} // namespace

// The effect panels apply through the engine's entries: one made at any moment of a load neither installs what
// the half-loaded record said nor leaves the load's own apply undone.
TEST(PresetLoadThreaded, AnEffectApplyDuringALoadLeavesTheLoadedEffectsInstalled)
{
    test::ScopedHome home("apply-during-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    // The main chain: a state stores it whichever layers play.
    constexpr int kGroup = kMainFxGroup;
    auto& record = engine.preset.fxGroups[kGroup].chain;
    auto& chain = engine.fxChains[kGroup];
    constexpr int kCases = int(std::size(kEffectApplies));
    juce::MemoryBlock sounds[2];
    long long asked[2][kCases] = {};
    for (int s = 0; s < 2; ++s)
    {
        for (int c = 0; c < kCases; ++c)
        {
            kEffectApplies[c].write(record, s);
            asked[s][c] = kEffectApplies[c].recorded(record);
        }
        engine.updateFromPreset();
        engine.copyState(sounds[s], true);
    }
    for (int c = 0; c < kCases; ++c)
        ASSERT_NE(asked[0][c], asked[1][c]) << kEffectApplies[c].name << ": the two sounds must differ";

    Clock::duration longest{};
    for (int s = 0; s < 2; ++s)
    {
        const auto start = Clock::now();
        ASSERT_TRUE(load(engine, sounds[s]));
        longest = std::max(longest, Clock::now() - start);
        for (int c = 0; c < kCases; ++c)
            ASSERT_EQ(kEffectApplies[c].installed(chain), asked[s][c]) << kEffectApplies[c].name << " after a load alone";
    }

    // One thread loads; another applies each effect once, each at its own moment spread over a load's length.
    constexpr int kRounds = 300;
    std::mt19937 random(67);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    int wrong[kCases] = {};
    for (int round = 0; round < kRounds; ++round)
    {
        const int s = int(random() % 2);
        std::array<std::pair<long long, int>, kCases> applies{};
        for (int c = 0; c < kCases; ++c)
            applies[size_t(c)] = {moment(random), c};
        std::sort(applies.begin(), applies.end());
        ASSERT_TRUE(loadWhileEditing(engine, sounds[s],
                                     [&]
                                     {
                                         const auto start = Clock::now();
                                         for (const auto& [at, c] : applies)
                                         {
                                             spinFor(start + std::chrono::nanoseconds(at) - Clock::now());
                                             kEffectApplies[c].apply(engine, kGroup);
                                         }
                                     }));
        for (int c = 0; c < kCases; ++c)
            if (kEffectApplies[c].installed(chain) != asked[s][c])
                ++wrong[c];
    }
    for (int c = 0; c < kCases; ++c)
        EXPECT_EQ(wrong[c], 0) << kEffectApplies[c].name << ": rounds of " << kRounds
                               << " that end with another structure than the loaded record's";
}

namespace
{
// Edits that reach the engine outside the refresh, each measured by what the sound plays after it: the sample
// editor's live update of slot 0, a pattern drawn on the main chain's glitch panel, a rack loaded into the main
// group on the routing page; and the other component presets (an arpeggiator, effect, oscillator and trance-gate
// preset).
constexpr int kGlitchSlot = 0;
constexpr int kFmSlot = 1;

// Layer 0 plays slot 0's user sample into a main chain that runs the glitch with a flat pattern in slot 3.
juce::MemoryBlock sampleSound(OrvelAudioProcessor& processor, const char* sample, const test::MainChainSound& chain,
                              float glitchLevel)
{
    auto& e = processor.getEngine();
    e.initPreset(false);
    auto& layer = e.preset.layers[0];
    layer.properties.enable = 1;
    layer.sourceOsc.oscillators[0] = 1;
    e.preset.osc[0].type = kOscSample;
    copyStringZeroed(e.preset.oscNames[0].name, sample, i32(sizeof e.preset.oscNames[0].name));
    // The slot an oscillator preset loads into: an FM slot that layer 1 plays (a slot no layer plays is reset).
    e.preset.osc[kFmSlot].type = kOscFM;
    e.preset.layers[1].properties.enable = 1;
    e.preset.layers[1].sourceOsc.oscillators[kFmSlot] = 1;
    test::writeMainChain(e.preset, chain);
    auto& chainRecord = e.preset.mainFxGroup().chain;
    auto& entry = chainRecord.prop.entries[chainRecord.prop.count++];
    std::memset(entry, 0, sizeof entry);
    std::memcpy(entry, "glitch", 6);
    auto& glitch = chainRecord.glitch;
    glitch.enable = 1;
    // Every slot holds a drawn curve, as a sound's glitch does; slot 0's starts and ends at the sound's level.
    for (int k = 0; k < kGlitchPatterns; ++k)
    {
        const float level = k == kGlitchSlot ? glitchLevel : 0.05f * float(k);
        const ShapePoint points[4] = {{0.0f, level, 0.0f}, {0.3f, 0.9f, 0.0f}, {0.6f, 0.1f, 0.0f}, {1.0f, level, 0.0f}};
        std::memcpy(glitch.patterns[k].steps, points, sizeof points);
        glitch.patterns[k].settings[0] = 4;
    }
    EXPECT_TRUE(e.reloadCurrentState());
    juce::MemoryBlock blob;
    e.copyState(blob, true);
    return blob;
}

// Runs the cooperative steps to their end, the audio thread's in blocks as it runs them, and one block more,
// which takes the glitch table an edit offered.
void runCoopSteps(OrvelAudioProcessor& processor)
{
    auto& queue = processor.getEngine().coopQueue;
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 50 && queue.size() > 0; ++i)
    {
        processor.processBlock(buffer, midi);
        queue.removeFinishedTasksIfIdle();
        queue.runStep(CoopTask::kMessageThread);
        queue.removeFinishedTasksIfIdle();
    }
    processor.processBlock(buffer, midi);
}

// What slot 0 plays.
struct SlotSound
{
    juce::String sample;
    int zones, rootKey, length;
    bool operator==(const SlotSound&) const = default;
};

SlotSound slotSound(const OS& engine)
{
    const auto& slot = engine.oscillators[0];
    const auto* zone = slot.zoneAt(0, 0);
    return {juce::String(slot.sampleName, sizeof slot.sampleName).toLowerCase(), slot.zoneCountOf(0),
            zone != nullptr ? zone->rootKey : -1, zone != nullptr ? zone->length : -1};
}

std::vector<float> glitchTable(OS& engine)
{
    auto* glitch = dynamic_cast<fx::Glitch*>(engine.fxChains[kMainFxGroup].effect(FXId::kGlitch));
    return glitch != nullptr ? std::vector<float>(glitch->pattern(kGlitchSlot), glitch->pattern(kGlitchSlot) + fx::Glitch::kPoints)
                             : std::vector<float>();
}

juce::String rackName(const OS& engine)
{
    const auto& field = engine.preset.mainFxGroup().chain.prop.unused0;
    return juce::String(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), sizeof field));
}

// The first byte at which two sounds' records differ, or -1.
long long firstDifference(const OS_PRESET& a, const OS_PRESET& b)
{
    const auto* x = reinterpret_cast<const u8*>(&a);
    const auto* y = reinterpret_cast<const u8*>(&b);
    const auto at = std::mismatch(x, x + sizeof(OS_PRESET), y).first;
    return at == x + sizeof(OS_PRESET) ? -1 : (long long) (at - x);
}

// The main chain's structures apart from the level, which no rack carries.
test::MainChainSound chainOf(const OS& engine)
{
    auto s = test::recordedMainChain(engine.preset);
    s.output = 0;
    return s;
}
} // namespace

// Each edit made at one moment spread over a load's length: once the steps it queued have run, the sound is the
// loaded one, or the loaded one with the edit, in its records and in what plays, never the edit on another sound.
TEST(PresetLoadThreaded, AnEditOutsideTheRefreshDuringALoadEndsAsTheLoadedSoundOrItWithTheEdit)
{
    test::UserSampleHome home("edits-outside-refresh");
    test::makeLoopingUserSample("Edited", 70, 70 * 300, 70 * 100, 44100.0);
    test::makeLoopingUserSample("Other", 98, 98 * 400, 98 * 100, 44100.0);
    OrvelAudioProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    auto& engine = processor.getEngine();
    engine.watchdog.stop(); // the steps are run here, at the end of each round
    // Blocks are rendered only between the rounds: no edit waits for a fade of the output.
    engine.suspend();
    const test::MainChainSound chainA{0, "hall", 5, true}, chainB{0, "singularity", 12, false},
        chainRack{0, "nuclear", 20, true};
    // Sound A plays the sample the editor edits, sound B another one; the effect edits meet sounds that read no
    // samples, whose loads are shorter.
    const juce::MemoryBlock sampleSounds[2] = {sampleSound(processor, "User Samples/Edited", chainA, 0.2f),
                                               sampleSound(processor, "User Samples/Other", chainB, 0.7f)};
    const juce::MemoryBlock chainSounds[2] = {sampleSound(processor, "", chainA, 0.2f),
                                              sampleSound(processor, "", chainB, 0.7f)};

    // The editor's model of "Edited" with its root an octave down; a pattern and a rack to draw and load.
    auto& model = engine.getSampleEditor();
    model.setFile(Tarq::OSHelpers::Samples::getUserSampleFile("User Samples/Edited"));
    ASSERT_EQ(model.load(false), UserSampleFile::Status::ok);
    model.getZone(0, 0).rootKey = 48;
    GLITCH_PATTERN drawn{};
    const ShapePoint ramp[2] = {{0.0f, 0.1f, 0.0f}, {1.0f, 0.95f, 0.0f}};
    std::memcpy(drawn.steps, ramp, sizeof ramp);
    drawn.settings[0] = 2;
    const auto rack = test::scratchFolder("edits-outside-refresh-racks").getChildFile("Big Room.ovp");
    test::writeMainChain(engine.preset, chainRack);
    ASSERT_TRUE(EffectPresets::writeRackPreset(engine.preset.mainFxGroup(), rack));
    // What a load alone leaves, and the same with each edit made after it; and how long a load takes.
    const auto pattern = [&] { return engine.preset.mainFxGroup().chain.glitch.patterns[kGlitchSlot]; };
    Clock::duration longest[2]{};
    SlotSound slotAlone[2];
    std::vector<float> tableAlone[2];
    GLITCH_PATTERN patternAlone[2];
    for (int s = 0; s < 2; ++s)
    {
        for (const auto* sounds : {sampleSounds, chainSounds})
        {
            const auto start = Clock::now();
            ASSERT_TRUE(load(engine, sounds[s]));
            auto& measured = longest[sounds == sampleSounds ? 0 : 1];
            measured = std::max(measured, Clock::now() - start);
            runCoopSteps(processor);
        }
        tableAlone[s] = glitchTable(engine);
        patternAlone[s] = pattern();
        ASSERT_EQ(chainOf(engine), s == 0 ? chainA : chainB);
        ASSERT_EQ(rackName(engine), "");
        ASSERT_TRUE(load(engine, sampleSounds[s]));
        slotAlone[s] = slotSound(engine);
    }
    ASSERT_EQ(slotAlone[0].sample, "user samples/edited");
    ASSERT_EQ(slotAlone[1].sample, "user samples/other");
    ASSERT_EQ(slotAlone[0].rootKey, 60);
    ASSERT_NE(tableAlone[0], tableAlone[1]);
    ASSERT_TRUE(load(engine, sampleSounds[0]));
    ::OSHelpers::Samples::updateSampleSlot(engine, 0);
    ASSERT_TRUE(::OSHelpers::FX::applyFxGroupGlitchPattern(engine, kMainFxGroup, kGlitchSlot, drawn));
    runCoopSteps(processor);
    const auto slotEdited = slotSound(engine);
    const auto tableDrawn = glitchTable(engine);
    ASSERT_EQ(slotEdited.rootKey, 48) << "the update reaches the slot";
    ASSERT_NE(tableDrawn, tableAlone[0]) << "the drawn pattern reaches the effect";
    ASSERT_TRUE(EffectPresets::loadRackPreset(engine, kMainFxGroup, rack).ok);
    ASSERT_EQ(chainOf(engine), chainRack);
    ASSERT_EQ(rackName(engine), "Big Room");

    struct Edit
    {
        const char* name;
        const juce::MemoryBlock* sounds;
        Clock::duration loadLength;
        std::function<void()> make;
        // Empty when the sound after loading `s` is the loaded one or the loaded one with the edit.
        std::function<juce::String(int s)> differs;
    };
    const auto samePattern = [](const GLITCH_PATTERN& a, const GLITCH_PATTERN& b)
    { return std::memcmp(&a, &b, sizeof a) == 0; };
    const Edit edits[] = {
        {"sample update", sampleSounds, longest[0], [&] { ::OSHelpers::Samples::updateSampleSlot(engine, 0); },
         [&](int s)
         {
             const auto now = slotSound(engine);
             if (now == slotAlone[s] || (s == 0 && now == slotEdited)) return juce::String();
             return "slot 0 plays " + now.sample + " root " + juce::String(now.rootKey) + ", "
                    + juce::String(now.zones) + " zones";
         }},
        {"glitch pattern", chainSounds, longest[1],
         [&] { ::OSHelpers::FX::applyFxGroupGlitchPattern(engine, kMainFxGroup, kGlitchSlot, drawn); },
         [&](int s)
         {
             const auto recorded = pattern();
             const auto table = glitchTable(engine);
             if (samePattern(recorded, patternAlone[s]) && table == tableAlone[s]) return juce::String();
             auto withEdit = patternAlone[s];
             std::memcpy(withEdit.steps, drawn.steps, sizeof withEdit.steps);
             withEdit.settings[0] = drawn.settings[0];
             withEdit.settings[1] = drawn.settings[1];
             if (samePattern(recorded, withEdit) && table == tableDrawn) return juce::String();
             return juce::String("the record holds ") + (samePattern(recorded, withEdit) ? "the drawn" : "the loaded")
                    + " pattern, the effect plays " + (table == tableDrawn ? "the drawn one" : "another");
         }},
        {"rack", chainSounds, longest[1],
         [&] { EXPECT_TRUE(EffectPresets::loadRackPreset(engine, kMainFxGroup, rack).ok); },
         [&](int s)
         {
             const auto chain = chainOf(engine);
             const auto name = rackName(engine);
             const auto installed = test::mainChainDiffers(engine);
             if (installed.isEmpty() && ((chain == (s == 0 ? chainA : chainB) && name.isEmpty())
                                         || (chain == chainRack && name == "Big Room")))
                 return juce::String();
             return "records " + test::describe(chain) + " named \"" + name + "\"; " + installed;
         }},
    };
    constexpr int kRounds = 200;
    std::mt19937 random(73);
    for (const auto& edit : edits)
    {
        std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(edit.loadLength).count());
        int wrong = 0;
        juce::String first;
        for (int round = 0; round < kRounds; ++round)
        {
            const int s = int(random() % 2);
            const auto delay = std::chrono::nanoseconds(moment(random));
            ASSERT_TRUE(loadWhileEditing(engine, edit.sounds[s],
                                         [&]
                                         {
                                             spinFor(delay);
                                             edit.make();
                                         }));
            runCoopSteps(processor);
            const auto differs = edit.differs(s);
            if (differs.isNotEmpty() && wrong++ == 0)
                first = "round " + juce::String(round) + " loading " + (s == 0 ? "A" : "B") + ": " + differs;
        }
        EXPECT_EQ(wrong, 0) << edit.name << ": rounds of " << kRounds << " that end as neither; the first, " << first;
    }
}

// A component preset loaded at one moment spread over a load's length: once the load has let go, every record is
// the loaded sound's, or the loaded sound's with the preset (as the same load made after it leaves them), and the
// main chain runs what its record asks for. Its own test: a round is a whole load, and the runs of the sanitizer
// builds give each test its own time. Loaders that decoded into the running sound beside the load, under the
// engine lock alone, ended right here as well: what they got wrong is that they wrote the records while the load
// copied them as it began, a race that only the ThreadSanitizer run of this test names (some 25 reports a run,
// and the run fails). That the editor never waits for the load is the next test's.
TEST(PresetLoadThreaded, AComponentPresetDuringALoadEndsAsTheLoadedSoundOrItWithThePreset)
{
    test::ScopedHome home("component-presets-during-load");
    OrvelAudioProcessor processor;
    processor.prepareToPlay(44100.0, 256);
    auto& engine = processor.getEngine();
    engine.watchdog.stop();
    engine.suspend();
    const test::MainChainSound chainA{0, "hall", 5, true}, chainB{0, "singularity", 12, false},
        chainRack{0, "nuclear", 20, true};
    const juce::MemoryBlock chainSounds[2] = {sampleSound(processor, "", chainA, 0.2f),
                                              sampleSound(processor, "", chainB, 0.7f)};

    // Each of records neither sound holds: the reverb of another chain, layer 0's arpeggiator, the FM slot's
    // settings, the main chain's trance gate.
    const auto components = test::scratchFolder("component-presets-during-load-files");
    const auto reverbPreset = components.getChildFile("Nuclear.ovf"), arpPreset = components.getChildFile("Climb.ova"),
               fmPreset = components.getChildFile("Bell.fm"), gatePreset = components.getChildFile("Chop.ovt");
    test::writeMainChain(engine.preset, chainRack);
    ASSERT_TRUE(EffectPresets::saveEffectPreset(engine.preset.mainFxGroup(), FXId::kReverb, reverbPreset));
    {
        auto& arp = engine.preset.layers[0].arp;
        arp.enable = 1;
        arp.mode = 2;
        arp.speed = 9;
        arp.octaves = 2;
        arp.length = 12;
        engine.preset.layers[0].arpPattern.steps[3].semitone = 7;
        ASSERT_TRUE(ArpPresets::write(engine.preset, 0, arpPreset));
        engine.preset.fm[kFmSlot].Algorithm = 5;
        engine.preset.fm[kFmSlot].op[2].Level = 99;
        engine.preset.osc[kFmSlot].type = kOscFM;
        ASSERT_TRUE(OscillatorPresets::write(engine.preset, kFmSlot, fmPreset));
        auto& gate = engine.preset.mainFxGroup().chain.tranceGate;
        gate.enable = 1;
        gate.speed = 13;
        gate.length = 24;
        gate.steps[5] = 17;
        ASSERT_TRUE(TranceGatePresets::write(gate, kMainFxGroup, gatePreset));
    }

    Clock::duration longest{};
    for (const auto& sound : chainSounds)
    {
        const auto start = Clock::now();
        ASSERT_TRUE(load(engine, sound));
        longest = std::max(longest, Clock::now() - start);
        runCoopSteps(processor);
    }

    struct ComponentLoad
    {
        const char* name;
        std::function<LoadResult()> load;
        std::unique_ptr<OS_PRESET> alone[2], with[2];
    };
    ComponentLoad componentLoads[] = {
        {"arp preset", [&] { return ArpPresets::load(engine, 0, arpPreset); }, {}, {}},
        {"effect preset",
         [&] { return EffectPresets::loadEffectPreset(engine, kMainFxGroup, FXId::kReverb, reverbPreset); }, {}, {}},
        {"oscillator preset", [&] { return OscillatorPresets::load(engine, kFmSlot, fmPreset); }, {}, {}},
        {"trance gate preset", [&] { return TranceGatePresets::load(engine, kMainFxGroup, gatePreset); }, {}, {}},
    };
    constexpr int kRounds = 100;
    std::mt19937 random(74);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    for (auto& component : componentLoads)
    {
        // What a load alone leaves, and the same with the preset loaded after it.
        for (int s = 0; s < 2; ++s)
        {
            ASSERT_TRUE(load(engine, chainSounds[s]));
            runCoopSteps(processor);
            component.alone[s] = std::make_unique<OS_PRESET>(engine.preset);
            ASSERT_TRUE(component.load().ok) << component.name;
            runCoopSteps(processor);
            component.with[s] = std::make_unique<OS_PRESET>(engine.preset);
            ASSERT_NE(firstDifference(*component.alone[s], *component.with[s]), -1)
                << component.name << " changes nothing of sound " << s;
            ASSERT_EQ(test::mainChainDiffers(engine), "") << component.name;
        }
        int wrong = 0;
        juce::String first;
        for (int round = 0; round < kRounds; ++round)
        {
            const int s = int(random() % 2);
            const auto delay = std::chrono::nanoseconds(moment(random));
            ASSERT_TRUE(loadWhileEditing(engine, chainSounds[s],
                                         [&]
                                         {
                                             spinFor(delay);
                                             EXPECT_TRUE(component.load().ok) << component.name;
                                         }));
            runCoopSteps(processor);
            const auto fromLoaded = firstDifference(engine.preset, *component.alone[s]);
            const auto fromWith = firstDifference(engine.preset, *component.with[s]);
            const auto installed = test::mainChainDiffers(engine);
            if ((fromLoaded < 0 || fromWith < 0) && installed.isEmpty()) continue;
            if (wrong++ == 0)
                first = "round " + juce::String(round) + " loading " + (s == 0 ? "A" : "B")
                        + ": records differ from the loaded sound's at byte " + juce::String(fromLoaded)
                        + ", from it with the preset at byte " + juce::String(fromWith) + "; " + installed;
        }
        EXPECT_EQ(wrong, 0) << component.name << ": rounds of " << kRounds << " that end as neither; the first, "
                            << first;
    }
}

// The editor never waits for a load: a component preset or MIDI map loaded while a load holds its locks (for as
// long as its samples take) returns at once with its result and goes in once the load lets go, as it would after
// the load.
TEST(PresetLoadThreaded, AComponentPresetDuringAHeldLoadReturnsAtOnceAndGoesInAfterIt)
{
    test::ScopedHome home("component-preset-held-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const auto folder = test::scratchFolder("component-preset-held-load-files");
    engine.initPreset(false);
    constexpr int kRackGroup = 3;
    auto& chain = engine.preset.mainFxGroup().chain;
    engine.preset.osc[kFmSlot].type = kOscFM;
    engine.preset.layers[1].properties.enable = 1;
    engine.preset.layers[1].sourceOsc.oscillators[kFmSlot] = 1;
    engine.updateFromPreset();
    juce::MemoryBlock plain;
    ASSERT_TRUE(engine.copyState(plain, true));

    // Each file holds records the plain sound does not.
    const auto arpFile = folder.getChildFile("Climb.ova"), reverbFile = folder.getChildFile("Nuclear.ovf"),
               rackFile = folder.getChildFile("Big Room.ovp"), fmFile = folder.getChildFile("Bell.fm"),
               gateFile = folder.getChildFile("Chop.ovt");
    engine.preset.layers[0].arp.mode = 2;
    engine.preset.layers[0].arp.length = 12;
    ASSERT_TRUE(ArpPresets::write(engine.preset, 0, arpFile));
    chain.reverb.enable = 1;
    std::memset(chain.reverb.type, 0, sizeof chain.reverb.type);
    std::strcpy(chain.reverb.type, "nuclear");
    ASSERT_TRUE(EffectPresets::saveEffectPreset(engine.preset.mainFxGroup(), FXId::kReverb, reverbFile));
    engine.preset.fxGroup(kRackGroup).chain.delay.enable = 1;
    ASSERT_TRUE(EffectPresets::writeRackPreset(engine.preset.fxGroup(kRackGroup), rackFile));
    engine.preset.fm[kFmSlot].Algorithm = 5;
    ASSERT_TRUE(OscillatorPresets::write(engine.preset, kFmSlot, fmFile));
    chain.tranceGate.speed = 13;
    ASSERT_TRUE(TranceGatePresets::write(chain.tranceGate, kMainFxGroup, gateFile));

    const std::function<LoadResult()> loads[] = {
        [&] { return ArpPresets::load(engine, 0, arpFile); },
        [&] { return EffectPresets::loadEffectPreset(engine, kMainFxGroup, FXId::kReverb, reverbFile); },
        [&] { return EffectPresets::loadRackPreset(engine, kRackGroup, rackFile); },
        [&] { return OscillatorPresets::load(engine, kFmSlot, fmFile); },
        [&] { return TranceGatePresets::load(engine, kMainFxGroup, gateFile); },
    };
    const char* names[] = {"arp", "effect", "rack", "oscillator", "trance gate"};
    // A MIDI map, which replaces the instance's learn record that an instance load also reads.
    const auto mapFile = folder.getChildFile("Knobs.midimap");
    MIDILEARN_PRESET map = engine.instance.midiLearn;
    map.controllers[MIDILEARN_PRESET::kFirstParameter] = 21;
    ASSERT_TRUE(MidiMaps::write(map, mapFile));
    ASSERT_NE(engine.instance.midiLearn.controllers[MIDILEARN_PRESET::kFirstParameter], 21);
    bool mapOk = false;
    // And one the check refuses: told at once, and nothing of it is left for the load.
    const auto damagedFile = folder.getChildFile("Damaged.ova");
    ASSERT_TRUE(damagedFile.replaceWithText("ORVEL4.0 ArpPres and then nothing an arpeggiator holds"));
    LoadResult damaged;

    // The records the five leave one after another on the plain sound.
    ASSERT_TRUE(load(engine, plain));
    for (const auto& l : loads)
        ASSERT_TRUE(l().ok);
    const auto expected = std::make_unique<OS_PRESET>(engine.preset);

    ASSERT_TRUE(load(engine, plain));
    const auto loaded = std::make_unique<OS_PRESET>(engine.preset);
    ASSERT_NE(firstDifference(*loaded, *expected), -1);
    // The hold ends once the edits have all returned, or after kHold for one that waits for it: each must return
    // while the lock is still held, however long a busy machine takes over them.
    constexpr auto kHold = std::chrono::seconds(20);
    bool ok[std::size(loads)] = {}, returnedHeld[std::size(loads)] = {}, mapReturnedHeld = false;
    std::atomic<bool> letGo{false}, edited{false};
    {
        // Held as a load holds them while it decodes: the loads' lock, and the engine lock inside it.
        auto held = engine.lockStateLoads();
        engine.suspendAndLock();
        const auto start = Clock::now();
        std::thread editor(
            [&]
            {
                for (size_t i = 0; i < std::size(loads); ++i)
                {
                    ok[i] = loads[i]().ok;
                    returnedHeld[i] = !letGo;
                }
                damaged = ArpPresets::load(engine, 0, damagedFile);
                mapOk = MidiMaps::load(engine, mapFile);
                mapReturnedHeld = !letGo;
                edited = true;
            });
        while (!edited && Clock::now() < start + kHold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Nothing went in while the load held its lock.
        EXPECT_EQ(firstDifference(engine.preset, *loaded), -1);
        EXPECT_NE(engine.instance.midiLearn.controllers[MIDILEARN_PRESET::kFirstParameter], 21);
        letGo = true;
        engine.unlockAndResume();
        held.unlock();
        editor.join();
    }
    for (size_t i = 0; i < std::size(loads); ++i)
    {
        EXPECT_TRUE(ok[i]) << names[i];
        EXPECT_TRUE(returnedHeld[i]) << names[i] << " waited for the held load";
    }
    EXPECT_TRUE(mapOk);
    EXPECT_TRUE(mapReturnedHeld) << "the MIDI map waited for the held load";
    EXPECT_EQ(engine.instance.midiLearn.controllers[MIDILEARN_PRESET::kFirstParameter], 21);
    EXPECT_FALSE(damaged.ok);
    EXPECT_EQ(damaged.messageKey, "arp_unknown_format");
    // Let go, the load made the five after its own refresh.
    EXPECT_EQ(firstDifference(engine.preset, *expected), -1);
    EXPECT_EQ(test::mainChainDiffers(engine), "");
}

// A MIDI map loaded or reset while a load holds the records goes into the instance as the load lets go, on the
// load's thread; the shared preferences, which only the message thread changes, take it at once from the caller,
// which goes on saving settings of its own meanwhile.
TEST(PresetLoadThreaded, AMidiMapLeftToAHeldLoadIsSavedByItsCallerAndGoesInAfterTheLoad)
{
    test::ScopedHome home("midi-map-held-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    auto& preferences = *engine.preferences;
    constexpr int kByte = MIDILEARN_PRESET::kFirstParameter;
    constexpr u8 kController = 21;
    MIDILEARN_PRESET map = engine.instance.midiLearn, reset{};
    map.controllers[kByte] = kController;
    readMidiLearnJson(reset, nlohmann::json());
    const auto mapFile = test::scratchFolder("midi-map-held-load-files").getChildFile("Knobs.midimap");
    ASSERT_TRUE(MidiMaps::write(map, mapFile));
    ASSERT_NE(reset.controllers[kByte], kController);
    ASSERT_EQ(engine.controllerMap[kController], -1);

    struct Case
    {
        const char* name;
        std::function<void()> put;
        const MIDILEARN_PRESET& expected;
    };
    const Case cases[] = {
        {"load", [&] { EXPECT_TRUE(MidiMaps::load(engine, mapFile)); }, map},
        {"reset", [&] { MidiMaps::reset(engine); }, reset},
    };
    for (const auto& c : cases)
    {
        const auto before = engine.instance.midiLearn.controllers[kByte];
        ASSERT_NE(before, c.expected.controllers[kByte]) << c.name;
        std::atomic<bool> held{false}, release{false}, released{false};
        std::thread load(
            [&]
            {
                auto loads = engine.lockStateLoads();
                held = true;
                while (!release)
                    std::this_thread::yield();
                loads.unlock();
                released = true;
            });
        while (!held)
            std::this_thread::yield();
        c.put();
        EXPECT_EQ(preferences.midiMap, writeMidiLearnJson(c.expected)) << c.name << ": stored at once by its caller";
        EXPECT_EQ(engine.instance.midiLearn.controllers[kByte], before) << c.name << ": left to the load";
        release = true;
        for (int n = 0; !released || n < 3; ++n)
        {
            preferences.author = "Saver " + juce::String(n);
            EXPECT_TRUE(preferences.save());
        }
        load.join();
        EXPECT_EQ(engine.instance.midiLearn.controllers[kByte], c.expected.controllers[kByte]) << c.name;
        EXPECT_EQ(engine.controllerMap[kController] != -1, &c.expected == &map) << c.name;
        EXPECT_EQ(preferences.midiMap, writeMidiLearnJson(c.expected)) << c.name;
    }
}

namespace
{
// The engine as an instrument import's target whose sound goes in once `wait` returns: the instrument is read and
// its samples written before.
class ImportAtAMoment final : public OSInstrumentTarget
{
  public:
    ImportAtAMoment(OS& engine, std::function<void()> waitFor) : OSInstrumentTarget(engine), wait(std::move(waitFor)) {}
    void applyChanges(std::function<void(InstrumentImportTarget&)> changes) override
    {
        wait();
        OSInstrumentTarget::applyChanges(std::move(changes));
    }

  private:
    std::function<void()> wait;
};
} // namespace

// An instrument import whose sound goes in at one moment spread over the preset thread's load of a file (its
// records, then its names): the sound ends as the loaded preset, names included, or as the import, whole.
TEST(PresetLoadThreaded, AnInstrumentImportDuringAPresetLoadEndsAsTheLoadedSoundOrTheImport)
{
    test::UserSampleHome home("import-during-load");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const auto folder = test::scratchFolder("import-during-load-files");
    const juce::File presets[2] = {folder.getChildFile("LD Alpha.fxp"), folder.getChildFile("PD Beta.fxp")};
    {
        OrvelAudioProcessor writer(true);
        auto& e = writer.getEngine();
        for (int s = 0; s < 2; ++s)
        {
            test::writeMainChain(e.preset, s == 0 ? test::MainChainSound{0, "hall", 5, true}
                                                  : test::MainChainSound{0, "singularity", 12, false});
            copyStringZeroed(e.preset.properties.name, "-- Stored", i32(sizeof e.preset.properties.name));
            e.updateFromPreset();
            ASSERT_TRUE(e.saveFXP(presets[s]));
        }
    }
    juce::WavAudioFormat wav;
    ASSERT_TRUE(test::writeAudioFile(folder.getChildFile("tone.wav"), wav, 1, 3000, 44100.0, {}));
    const auto instrument = folder.getChildFile("Tone.sfz");
    ASSERT_TRUE(instrument.replaceWithText("<region> sample=tone.wav lokey=36 hikey=84 pitch_keycenter=60\n"));
    // The preset thread's job, on the calling thread.
    const auto load = [&](int s) { processor.getPresetIO().loadPresetNow(presets[s].getFullPathName()); };
    // Each import writes samples of new names: the records with the sample names of `made`, to compare with it.
    const auto withSamplesOf = [&](const OS_PRESET& made)
    {
        auto sound = std::make_unique<OS_PRESET>(engine.preset);
        std::memcpy(sound->oscNames, made.oscNames, sizeof sound->oscNames);
        return sound;
    };

    // What a load alone leaves, and the import made after it; and how long a load takes.
    std::unique_ptr<OS_PRESET> alone[2], imported[2];
    Clock::duration longest{};
    for (int s = 0; s < 2; ++s)
    {
        const auto start = Clock::now();
        load(s);
        longest = std::max(longest, Clock::now() - start);
        alone[s] = std::make_unique<OS_PRESET>(engine.preset);
        ASSERT_EQ(juce::String(alone[s]->properties.name), presets[s].getFileNameWithoutExtension());
        OSInstrumentTarget target(engine);
        ASSERT_TRUE(InstrumentImport::importInstrument(target, instrument, "User Samples", 0));
        imported[s] = std::make_unique<OS_PRESET>(engine.preset);
        ASSERT_NE(juce::String(imported[s]->properties.name), juce::String(alone[s]->properties.name));
    }

    constexpr int kRounds = 200;
    std::mt19937 random(75);
    std::uniform_int_distribution<long long> moment(0, std::chrono::nanoseconds(longest).count());
    int wrong = 0;
    juce::String first;
    for (int round = 0; round < kRounds; ++round)
    {
        const int s = int(random() % 2);
        const auto delay = std::chrono::nanoseconds(moment(random));
        std::atomic<bool> prepared{false}, go{false};
        ImportAtAMoment target(engine,
                               [&]
                               {
                                   prepared = true;
                                   while (!go)
                                       std::this_thread::yield();
                                   spinFor(delay);
                               });
        bool took = false;
        std::thread editor([&] { took = InstrumentImport::importInstrument(target, instrument, "User Samples", 0); });
        std::thread loader(
            [&]
            {
                while (!prepared)
                    std::this_thread::yield();
                go = true;
                load(s);
            });
        editor.join();
        loader.join();
        ASSERT_TRUE(took) << "round " << round;
        const auto fromLoaded = firstDifference(engine.preset, *alone[s]);
        const auto fromImport = firstDifference(*withSamplesOf(*imported[s]), *imported[s]);
        if (fromLoaded < 0 || fromImport < 0) continue;
        if (wrong++ == 0)
            first = "round " + juce::String(round) + " loading " + (s == 0 ? "A" : "B") + ": the records differ from the loaded sound's at byte "
                    + juce::String(fromLoaded) + ", from the import's at byte " + juce::String(fromImport) + "; named \""
                    + juce::String(engine.preset.properties.name) + "\"";
    }
    EXPECT_EQ(wrong, 0) << "rounds of " << kRounds << " that end as neither; the first, " << first;
}

namespace
{
// A load on a thread of its own that holds the loads' lock from its start until `letGo`, and then lets go as a load
// does (its destructor), making what was left to it.
class LoadHolding
{
  public:
    explicit LoadHolding(OS& engine, std::function<void()> afterRelease = {})
        : thread(
              [this, &engine, afterRelease = std::move(afterRelease)]
              {
                  {
                      const auto loads = engine.lockStateLoads();
                      held = true;
                      while (!release)
                          std::this_thread::yield();
                  }
                  if (afterRelease) afterRelease();
              })
    {
        while (!held)
            std::this_thread::yield();
    }
    ~LoadHolding() { letGo(); }
    void letGo()
    {
        release = true;
        if (thread.joinable()) thread.join();
    }

  private:
    std::atomic<bool> held{false}, release{false};
    std::thread thread;
};

// What the edits made, in order, and on which thread.
struct MadeEdits
{
    void add(int edit)
    {
        const std::lock_guard lock(mutex);
        edits.push_back(edit);
        threads.push_back(juce::Thread::getCurrentThreadId());
    }
    std::vector<int> list()
    {
        const std::lock_guard lock(mutex);
        return edits;
    }
    juce::Thread::ThreadID threadOf(size_t i)
    {
        const std::lock_guard lock(mutex);
        return i < threads.size() ? threads[i] : nullptr;
    }

    std::mutex mutex;
    std::vector<int> edits;
    std::vector<juce::Thread::ThreadID> threads;
};
} // namespace

// An edit left to a load that fails is said and dropped, never made again by a later holder; the edits left with it
// go in once each, in order.
TEST(PresetLoadThreaded, AnEditLeftToALoadThatFailsIsToldAndDroppedAndTheOthersGoInOnce)
{
    test::ScopedHome home("left-edit-fails");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const juce::String reason = "no room " + juce::String(juce::Time::getHighResolutionTicks());
    MadeEdits made;
    {
        LoadHolding load(engine);
        EXPECT_FALSE(engine.applyEdit([&] { made.add(1); }));
        EXPECT_FALSE(engine.applyEdit(
            [&]
            {
                made.add(2);
                throw std::runtime_error(reason.toStdString());
            }));
        EXPECT_FALSE(engine.applyEdit([&] { made.add(3); }));
    }
    EXPECT_EQ(made.list(), (std::vector<int>{1, 2, 3}));
    // Later holders letting go: an edit's refresh, a load, and the watchdog's turns.
    engine.updateFromPreset();
    EXPECT_TRUE(engine.applyEdit([&] { made.add(4); }));
    {
        LoadHolding again(engine);
    }
    juce::Thread::sleep(300);
    EXPECT_EQ(made.list(), (std::vector<int>{1, 2, 3, 4}));
    bool told = false;
    for (const auto& entry : Logging::getInstance()->getEntries())
        told = told || (entry.level == LogLevel::error && entry.message.contains(reason));
    EXPECT_TRUE(told) << "the failed edit is logged with its reason";
}

// Edits that come while a load that lets go makes those left to it are not made by that load's thread, which then
// returns: they go in, in order, with the next edit made meanwhile, or at the watchdog's next turn when none comes.
TEST(PresetLoadThreaded, EditsLeftWhileALoadMakesThoseBeforeThemWaitForTheNextHolder)
{
    test::ScopedHome home("left-edits-next-holder");
    for (const bool watchdog : {false, true})
    {
        SCOPED_TRACE(watchdog ? "no edit after them" : "an edit after them");
        OrvelAudioProcessor processor(true);
        auto& engine = processor.getEngine();
        if (!watchdog) engine.watchdog.stop();
        MadeEdits made;
        std::atomic<bool> making{false}, secondLeft{false};
        juce::Thread::ThreadID loadThread = nullptr;
        std::vector<int> madeByTheLoad;
        {
            LoadHolding load(engine, [&] { madeByTheLoad = made.list(); });
            // The first, made as the load lets go, waits there until the second has been left.
            EXPECT_FALSE(engine.applyEdit(
                [&]
                {
                    loadThread = juce::Thread::getCurrentThreadId();
                    made.add(1);
                    making = true;
                    while (!secondLeft)
                        std::this_thread::yield();
                }));
            std::thread letGo([&] { load.letGo(); });
            while (!making)
                std::this_thread::yield();
            EXPECT_FALSE(engine.applyEdit([&] { made.add(2); })) << "left: the load's thread holds the lock";
            secondLeft = true;
            letGo.join();
        }
        ASSERT_FALSE(madeByTheLoad.empty());
        EXPECT_EQ(madeByTheLoad, std::vector<int>{1}) << "the load's thread made only the edit left before it let go";
        if (watchdog)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (made.list().size() < 2 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(made.list(), (std::vector<int>{1, 2}));
            EXPECT_EQ(made.threadOf(1), engine.watchdog.getThreadId());
        }
        else
        {
            EXPECT_EQ(made.list(), std::vector<int>{1}) << "nothing else has let go of the lock";
            EXPECT_TRUE(engine.applyEdit([&] { made.add(3); }));
            EXPECT_EQ(made.list(), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(made.threadOf(1), juce::Thread::getCurrentThreadId());
        }
        EXPECT_NE(made.threadOf(1), loadThread);
    }
}

namespace
{
// Modules in the framework's list that are no oscillator generator: the same count as long as every generator
// that goes leaves the list with it.
int modulesBesideGenerators(const OS& engine)
{
    int generators = 0;
    for (const auto& slot : engine.oscillators)
        generators += slot.generatorCount();
    return engine.getNumModules() - generators;
}
} // namespace

// Two "Add Layer" clicks while a load holds the records: each adds a layer to the loaded sound, the first one off
// when it runs, so two different ones, and no generator made again stays in the module list the next load walks.
TEST(PresetLoadThreaded, TwoLayerAddsLeftToALoadMakeTwoLayersAndLeaveNoGeneratorBehind)
{
    test::ScopedHome home("layer-adds-left");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    engine.initPreset(true);
    engine.updateFromPreset();
    juce::MemoryBlock plain;
    ASSERT_TRUE(engine.copyState(plain, true));
    ASSERT_TRUE(load(engine, plain));
    ASSERT_EQ(LayerHelpers::getLayersInOrder(engine.preset).size(), 1);
    const int others = modulesBesideGenerators(engine);
    for (int round = 0; round < 20; ++round)
    {
        test::editDuringHeldLoad(
            engine, [&] { EXPECT_TRUE(load(engine, plain)); },
            [&]
            {
                for (int click = 0; click < 2; ++click)
                    EXPECT_EQ(LayerHelpers::createLayer(engine), -1) << "left to the load";
            });
        const auto layers = LayerHelpers::getLayersInOrder(engine.preset);
        ASSERT_EQ(layers.size(), 3) << "round " << round << ": the loaded layer and two added ones";
        for (const int l : {1, 2})
            EXPECT_EQ(getLayerOscillators(engine.preset, l).size(), 1) << "round " << round << ", layer " << l;
        EXPECT_NE(getLayerOscillators(engine.preset, 1)[0], getLayerOscillators(engine.preset, 2)[0]);
        ASSERT_EQ(modulesBesideGenerators(engine), others) << "round " << round << ": a generator that went is listed";
        // The next load resets every listed module.
        ASSERT_TRUE(load(engine, plain));
    }
}

// Edits that pick what they change, made while a load holds the records (as long as its samples take): each picks
// in the sound the load leaves, as it runs, not in the sound the user saw.
TEST(PresetLoadThreaded, EditsLeftToALoadPickWhatTheyChangeInTheLoadedSound)
{
    test::ScopedHome home("picks-left");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    const auto sound = [&](const std::function<void(OS_PRESET&)>& edit)
    {
        engine.initPreset(true);
        edit(engine.preset);
        engine.updateFromPreset();
        juce::MemoryBlock blob;
        EXPECT_TRUE(engine.copyState(blob, true));
        return blob;
    };
    const auto sine = [](OS_PRESET& p, int slot)
    {
        p.osc[slot] = p.osc[0];
        p.osc[slot].type = kOscVirtualAnalog;
        copyStringZeroed(p.oscNames[slot].name, "OSC/BASIC_SINE", i32(sizeof p.oscNames[slot].name));
    };
    const auto slotsOf = [&](int layer)
    {
        const auto slots = getLayerOscillators(engine.preset, layer);
        return std::vector<int>(slots.begin(), slots.end());
    };
    struct Case
    {
        const char* name;
        std::function<void(OS_PRESET&)> seen, loaded;
        std::function<void()> edit, expectMade;
    };
    const Case cases[] = {
        {"the only layer of the loaded sound deleted",
         [&](OS_PRESET& p)
         {
             p.layers[1] = p.layers[0];
             p.layers[1].sourceOsc = {};
             p.layers[1].sourceOsc.oscillators[1] = 1;
             sine(p, 1);
         },
         [&](OS_PRESET& p)
         {
             p.layers[1] = p.layers[0];
             p.layers[1].sourceOsc = {};
             p.layers[1].sourceOsc.oscillators[1] = 1;
             p.layers[0].properties.enable = 0;
             sine(p, 1);
         },
         [&] { LayerHelpers::deleteLayer(engine, 1); },
         [&]
         {
             EXPECT_EQ(engine.preset.layers[1].properties.enable, 1) << "the sound keeps a layer";
             EXPECT_EQ(slotsOf(1), std::vector<int>{1});
         }},
        {"the last oscillator of the loaded layer taken",
         [&](OS_PRESET& p)
         {
             p.layers[0].sourceOsc.oscillators[1] = 1;
             sine(p, 1);
         },
         [&](OS_PRESET& p)
         {
             p.layers[0].sourceOsc = {};
             p.layers[0].sourceOsc.oscillators[1] = 1;
             sine(p, 1);
         },
         [&] { LayerHelpers::removeLayerSource(engine, 0, 1); },
         [&] { EXPECT_EQ(slotsOf(0), std::vector<int>{1}) << "the layer keeps a source"; }},
        {"an oscillator of a kind added",
         [](OS_PRESET&) {},
         [&](OS_PRESET& p)
         {
             p.layers[1] = p.layers[0];
             p.layers[1].sourceOsc = {};
             p.layers[1].sourceOsc.oscillators[1] = 1;
             sine(p, 1);
         },
         [&] { EXPECT_EQ(OscillatorHelpers::addFreeSlot(engine, 0, kOscFM), -1) << "left to the load"; },
         [&]
         {
             EXPECT_EQ(slotsOf(0), (std::vector<int>{0, 2})) << "a slot free in the loaded sound";
             EXPECT_EQ(engine.preset.osc[2].type, kOscFM);
             EXPECT_EQ(engine.preset.osc[1].type, kOscVirtualAnalog);
             EXPECT_STREQ(engine.preset.oscNames[1].name, "OSC/BASIC_SINE");
         }},
        {"a slot read again",
         [](OS_PRESET& p) { copyStringZeroed(p.oscNames[0].name, "OSC/BASIC_SQR", i32(sizeof p.oscNames[0].name)); },
         [&](OS_PRESET& p) { sine(p, 0); },
         [&] { engine.reloadOscillatorSample(0); },
         [&]
         {
             EXPECT_STREQ(engine.preset.oscNames[0].name, "OSC/BASIC_SINE") << "the loaded slot's own name";
             EXPECT_STREQ(engine.oscillators[0].sampleName, "OSC/BASIC_SINE");
         }},
        {"an imported sample put in",
         [](OS_PRESET& p) { p.osc[0].type = kOscGrain; },
         [](OS_PRESET& p) { p.osc[0].type = kOscVirtualAnalog; },
         [&] { OscillatorHelpers::putImportedSample(engine, 0, "User Samples/Kick", 1); },
         [&]
         {
             EXPECT_EQ(engine.preset.osc[0].type, kOscSample) << "a kind that plays the loaded slot's new sample";
             EXPECT_EQ(engine.preset.osc[0].variation, 1);
             EXPECT_STREQ(engine.preset.oscNames[0].name, "User Samples/Kick");
         }},
        {"an arpeggiator pasted",
         [](OS_PRESET& p)
         {
             p.layers[0].arp.mode = 3;
             p.layers[0].arp.octaves = 2;
             p.layers[0].arpPattern.steps[5].semitone = 7;
         },
         [](OS_PRESET& p)
         {
             p.layers[1] = p.layers[0];
             p.layers[1].arp.mode = 1;
             p.layers[1].arpPattern.steps[5].semitone = 2;
         },
         [&]
         {
             LayerClipboard::get().copyArp(engine.preset, 0);
             EXPECT_TRUE(LayerClipboard::get().pasteArp(engine, engine.preset, 1));
         },
         [&]
         {
             const auto& pasted = engine.preset.layers[1];
             EXPECT_EQ(pasted.arp.mode, 3) << "pasted into the loaded sound's layer";
             EXPECT_EQ(pasted.arp.octaves, 2);
             EXPECT_EQ(pasted.arpPattern.steps[5].semitone, 7);
             EXPECT_EQ(engine.layerPlay[1].pattern.storedMode, 3) << "and played";
             EXPECT_EQ(engine.preset.layers[0].arp.mode, 0) << "layer 0 keeps the loaded arpeggiator";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto loaded = sound(c.loaded);
        const auto seen = sound(c.seen);
        ASSERT_TRUE(load(engine, seen));
        test::editDuringHeldLoad(engine, [&] { EXPECT_TRUE(load(engine, loaded)); }, c.edit);
        c.expectMade();
    }
}

// Edits that take away a part of the sound shown name it by its place: left to a load that installs another sound,
// they would take away whatever part of that sound is there. They are not made; the same edits with no load are.
TEST(PresetLoadThreaded, EditsThatTakeAwayAPartOfTheSoundShownLeaveASoundLoadedMeanwhileWhole)
{
    test::ScopedHome home("removals-left");
    OrvelAudioProcessor processor(true);
    auto& engine = processor.getEngine();
    constexpr int kGroup = 2;
    engine.initPreset(true);
    {
        auto& p = engine.preset;
        p.layers[1] = p.layers[0];
        p.layers[1].sourceOsc = {};
        p.layers[1].sourceOsc.oscillators[1] = 1;
        p.layers[1].properties.fxGroup = i8(kGroup);
        p.osc[1] = p.osc[0];
        copyStringZeroed(p.oscNames[1].name, "OSC/BASIC_SINE", i32(sizeof p.oscNames[1].name));
        p.osc[0].volume = 40;
        ::OSHelpers::FX::initFXGroup(p.fxGroups[kGroup], kGroup);
        setText(p.fxGroups[kGroup].properties.name, "Mine");
    }
    engine.updateFromPreset();
    ASSERT_GE(::OSHelpers::FX::addNewEffect(engine, kGroup, FXId::kBoost, -1, -1), 0);
    juce::MemoryBlock sound;
    ASSERT_TRUE(engine.copyState(sound, true));
    ASSERT_TRUE(load(engine, sound));
    const auto whole = std::make_unique<OS_PRESET>(engine.preset);
    const auto same = [&] { return std::memcmp(&engine.preset, whole.get(), sizeof(OS_PRESET)) == 0; };
    ASSERT_TRUE(same());

    const std::pair<const char*, std::function<void()>> edits[] = {
        {"delete a layer", [&] { LayerHelpers::deleteLayer(engine, 1); }},
        {"cut a wire", [&] { LayerHelpers::cutLayerSource(engine, 1, 1); }},
        {"remove a layer's oscillator", [&] { LayerHelpers::removeLayerSource(engine, 0, 0); }},
        {"remove an effect", [&] { ::OSHelpers::FX::removeEffect(engine, kGroup, FXId::kBoost); }},
        {"reset a group", [&] { ::OSHelpers::FX::resetFXGroup(engine, kGroup); }},
        {"send a group's layers to the main chain", [&] { ::OSHelpers::Layer::sendGroupToMain(engine, kGroup); }},
        {"reset an oscillator", [&] { OscillatorHelpers::resetOscillator(engine, 0); }},
    };
    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE(name);
        if (std::string_view(name) == "remove a layer's oscillator")
        {
            // A layer of two slots, so that one can go.
            engine.preset.layers[0].sourceOsc.oscillators[1] = 1;
            engine.updateFromPreset();
            juce::MemoryBlock twoSlots;
            ASSERT_TRUE(engine.copyState(twoSlots, true));
            sound = twoSlots;
            ASSERT_TRUE(load(engine, sound));
            *whole = engine.preset;
        }
        edit();
        EXPECT_FALSE(same()) << "made with no load";
        test::editDuringHeldLoad(engine, [&] { EXPECT_TRUE(load(engine, sound)); }, edit);
        EXPECT_TRUE(same()) << "the loaded sound as it was stored";
        ASSERT_TRUE(load(engine, sound));
    }
}
