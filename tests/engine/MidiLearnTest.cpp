// The MIDI-learn record as JSON and the controller map built from it.
#include "state/MidiLearnJson.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/InstanceDefaults.h"
#include "foundation/Logging.h"
#include "foundation/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Tarq;

namespace
{
MIDILEARN_PRESET defaults()
{
    MIDILEARN_PRESET r;
    setMidiLearnDefaults(r);
    return r;
}

// Looks the index up by name, so the tests do not depend on the order of the parameters.
int rowOf(OS& engine, const char* name)
{
    return int(engine.findParameter(name));
}

struct LogCollector : Logging::Listener
{
    void logEntryAdded(const Logging::Entry& entry) override { seen.add(entry.message); }
    juce::StringArray seen;
};
} // namespace

TEST(MidiLearnJson, ReadsKnownKeysOverDefaults)
{
    struct Case
    {
        const char* json;
        int byte;
        int expected;
    };
    // Values are cut down to a byte: 300 becomes 44, 21.9 becomes 21 and true becomes 1. An
    // unknown key, an array and null leave the defaults in place, such as 74 for the main cutoff.
    for (const auto& c : {Case{R"({"mainCutoff": 20})", 9, 20}, Case{R"({"mainCutoff": 300})", 9, 300 & 255},
                          Case{R"({"mainCutoff": 21.9})", 9, 21}, Case{R"({"mainCutoff": true})", 9, 1},
                          Case{R"({"modWheel": 2})", 42, 2}, Case{R"({"randomPreset": 130})", 0, 130},
                          Case{R"({"unknown": 5})", 9, 74}, Case{"[1, 2, 3]", 9, 74}, Case{"null", 0, 95}})
    {
        MIDILEARN_PRESET r;
        // Fills the record with a pattern first, so that a byte the reader fails to set shows up
        // as 238 instead of passing by luck.
        std::memset(&r, 0xEE, sizeof(r));
        readMidiLearnJson(r, nlohmann::json::parse(c.json));
        EXPECT_EQ(int(r.controllers[c.byte]), c.expected) << c.json;
        EXPECT_EQ(r.controllers[5], 0) << "reserved bytes hold their defaults";
    }
}

TEST(MidiLearnJson, WrongTypeStopsAndLogs)
{
    LogCollector log;
    Logging::getInstance()->addListener(&log);
    MIDILEARN_PRESET r;
    // Keys are read in the order of the record's bytes, here 2, 9 and 11. nlohmann::json sorts its
    // keys by name, which would put delayMix first, yet its valid value is not taken because the
    // reader has already stopped at mainCutoff.
    readMidiLearnJson(r, nlohmann::json::parse(R"({"nextPreset": 5, "mainCutoff": "x", "delayMix": 1})"));
    EXPECT_EQ(r.controllers[2], 5) << "read before the bad key";
    EXPECT_EQ(r.controllers[9], 74) << "the bad key keeps its default";
    EXPECT_EQ(r.controllers[11], 94) << "and so does every later key";
    // Runs the message loop while the listener is still registered, so that an entry delivered
    // through it is collected. The listener must then be removed before log goes out of scope.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    Logging::getInstance()->removeListener(&log);
    EXPECT_TRUE(log.seen.contains("json error: type must be number, but is string")) << log.seen.joinIntoString("\n");
}

TEST(MidiLearnJson, WritesFortyKeysThatReadBack)
{
    auto r = defaults();
    // Two values differ from the defaults, because the reader fills in defaults for absent keys
    // and would otherwise hide a key that was not written.
    r.controllers[9] = 3;
    r.controllers[42] = 7;
    const auto json = writeMidiLearnJson(r);
    EXPECT_EQ(json.size(), 40u);
    EXPECT_EQ(json["mainCutoff"], 3);
    MIDILEARN_PRESET back;
    readMidiLearnJson(back, json);
    EXPECT_EQ(std::memcmp(&back, &r, sizeof(r)), 0);
}

TEST(ControllerMap, DefaultsAndLaterBytesWin)
{
    OrvelAudioProcessor p;
    auto& engine = p.getEngine();
    // The map is indexed by controller number and holds a parameter index, or -1 for none. Pitch
    // bend and channel pressure have entries of their own beside the numbered controllers.
    EXPECT_EQ(engine.controllerMap[74], rowOf(engine, "main cutoff"));
    EXPECT_EQ(engine.controllerMap[1], rowOf(engine, "mod wheel"));
    EXPECT_EQ(engine.controllerMap[kControllerPitchBend], rowOf(engine, "pitchbend wheel"));
    EXPECT_EQ(engine.controllerMap[kControllerChannelPressure], rowOf(engine, "aftertouch"));
    EXPECT_EQ(engine.controllerMap[95], -1) << "the random-preset controller moves no parameter";
    for (int c = 0; c < kControllerMapSize; ++c)
        for (int a = 0; a < 8; ++a)
            EXPECT_NE(engine.controllerMap[c], rowOf(engine, ("automation source " + std::to_string(a + 1)).c_str()));

    // Byte 9 still names controller 74 for the main cutoff, so two bytes now claim it. The map has
    // room for one parameter per controller, and the later byte, 11, wins.
    engine.instance.midiLearn.controllers[11] = 74; // delay mix
    engine.rebuildControllerMap(false);
    EXPECT_EQ(engine.controllerMap[74], rowOf(engine, "delay mix"));
}

TEST(ControllerMap, SavingWritesThePreferencesAndTheNextProcessorReadsThem)
{
    // Declared outside both blocks, so that the second processor works in the same home as the
    // first one saved to.
    const test::ScopedHome home("controller-map");
    {
        OrvelAudioProcessor p;
        p.getEngine().instance.midiLearn.controllers[9] = 33;
        // With true the rebuild also writes the assignments to the preferences; the tests that
        // pass false just need the map.
        p.getEngine().rebuildControllerMap(true);
        EXPECT_EQ(p.getEngine().preferences->midiMap["mainCutoff"], 33);
    }
    {
        // The first processor is gone by now, so 33 can reach this one only through what was
        // saved.
        OrvelAudioProcessor p;
        EXPECT_EQ(p.getEngine().instance.midiLearn.controllers[9], 33);
        EXPECT_EQ(p.getEngine().controllerMap[33], rowOf(p.getEngine(), "main cutoff"));
    }
}

TEST(ControllerMap, AControllerLearntFromIncomingMidiIsSavedLikeOneFromTheMenu)
{
    const test::ScopedHome home("controller-learn");
    {
        OrvelAudioProcessor p;
        p.prepareToPlay(44100.0, 64);
        auto& engine = p.getEngine();
        // The target is the address of the record byte to fill. The next controller to arrive puts
        // its number there, 45 in this test; its value of 100 plays no part.
        engine.setMidiLearnTarget(&engine.instance.midiLearn.controllers[9]);
        juce::AudioBuffer<float> audio(2, 64);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 45, 100), 0);
        p.processBlock(audio, midi);
        // The byte is already set when processBlock returns, but the preferences are checked after
        // finishMidiLearn, which does the saving.
        EXPECT_EQ(engine.instance.midiLearn.controllers[9], 45);
        // What the editor's poll does on the message thread; a second poll finds nothing more.
        EXPECT_TRUE(engine.finishMidiLearn());
        EXPECT_FALSE(engine.finishMidiLearn());
        EXPECT_EQ(engine.preferences->midiMap["mainCutoff"], 45);
        p.releaseResources();
    }
    {
        OrvelAudioProcessor p;
        EXPECT_EQ(p.getEngine().instance.midiLearn.controllers[9], 45);
        EXPECT_EQ(p.getEngine().controllerMap[45], rowOf(p.getEngine(), "main cutoff"));
    }
}

TEST(ControllerMapThreaded, AControllerMovedWhileTheMapIsRebuiltIsNeverLost)
{
    OrvelAudioProcessor p;
    constexpr int kBlock = 64;
    p.prepareToPlay(44100.0, kBlock);
    auto& engine = p.getEngine();
    auto* cutoff = engine.getParameterObject(rowOf(engine, "main cutoff"));
    ASSERT_NE(cutoff, nullptr);

    std::atomic<bool> stop{false};
    std::thread rebuilder([&] {
        // Rebuilds without a pause, so that blocks can meet the map halfway through. A rebuild
        // that cleared the entries before filling them would leave controller 74 without a
        // parameter for a moment.
        while (!stop.load())
            engine.rebuildControllerMap(false);
    });
    juce::AudioBuffer<float> audio(2, kBlock);
    juce::MidiBuffer midi;
    int lost = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // Alternating the values makes a dropped event visible: the parameter would stay at about
        // 0.157 instead of 0.787, far beyond the tolerance of 0.01.
        const int value = i % 2 != 0 ? 100 : 20;
        midi.clear();
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, value), 0);
        p.processBlock(audio, midi);
        // Misses are counted rather than asserted, so the loop runs to its end and the thread is
        // joined.
        if (std::abs(cutoff->getValue() - float(value) / 127.0f) > 0.01f) ++lost;
    }
    stop = true;
    // The thread refers to stop and engine, so it must end before they are destroyed; destroying a
    // thread that was not joined would also terminate the program.
    rebuilder.join();
    EXPECT_EQ(lost, 0);
}
