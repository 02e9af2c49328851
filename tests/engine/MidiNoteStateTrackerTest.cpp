/*
 * Checks the tracker that rewrites a MIDI buffer in place so that Hold and the sustain pedal can
 * keep notes sounding after their keys are released. It remembers keys, latched notes and the
 * pedal between calls, so the buffers in each test form one sequence and cannot be reordered. The
 * second argument of process is the Hold switch, and results are compared as short text traces.
 */
#include "engine/MidiNoteStateTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// "on60@0", "off60@5", "cc64=0@3": a compact trace of a buffer.
std::vector<std::string> trace(const juce::MidiBuffer& midi)
{
    // Appended piece by piece: GCC 12 misreads a literal prefixed to a temporary string as an overlapping copy.
    const auto item = [](const char* kind, int number) { return std::string(kind).append(std::to_string(number)); };
    std::vector<std::string> out;
    for (const auto m : midi)
    {
        const auto msg = m.getMessage();
        const auto at = item("@", m.samplePosition);
        // JUCE treats a note-on of velocity 0 as a note-off, so it would be traced as "off".
        // Channels do not appear in the trace.
        if (msg.isNoteOn())
            out.push_back(item("on", msg.getNoteNumber()).append(at));
        else if (msg.isNoteOff())
            out.push_back(item("off", msg.getNoteNumber()).append(at));
        else if (msg.isController())
            out.push_back(item("cc", msg.getControllerNumber()).append(item("=", msg.getControllerValue())).append(at));
    }
    return out;
}

// addEvent sorts by sample position and keeps events at the same position in the order they were
// added.
juce::MidiBuffer events(std::initializer_list<std::pair<juce::MidiMessage, int>> list)
{
    juce::MidiBuffer b;
    for (const auto& [m, p] : list)
        b.addEvent(m, p);
    return b;
}

using V = std::vector<std::string>;
const auto on = [](int ch, int n) { return juce::MidiMessage::noteOn(ch, n, juce::uint8(100)); };
const auto off = [](int ch, int n) { return juce::MidiMessage::noteOff(ch, n); };
const auto cc = [](int ch, int c, int v) { return juce::MidiMessage::controllerEvent(ch, c, v); };
} // namespace

TEST(MidiNoteStateTracker, HoldLatchesUntilNewNotesAndReleasesWhenSwitchedOff)
{
    MidiNoteStateTracker t;
    auto b = events({{on(1, 60), 0}, {off(1, 60), 10}});
    t.process(b, true);
    EXPECT_EQ(trace(b), (V{"on60@0"}));
    b = events({{on(1, 64), 5}});
    // Key 60 was already released and sounded only through the latch, so the new note ends it at
    // sample 0, ahead of its own start at 5.
    t.process(b, true);
    EXPECT_EQ(trace(b), (V{"off60@0", "on64@5"}));
    b = events({{on(1, 67), 7}});
    // Key 64 is still down, so 67 joins the chord instead of replacing it.
    t.process(b, true);
    EXPECT_EQ(trace(b), (V{"on67@7"}));
    b = events({{off(1, 64), 1}, {off(1, 67), 2}});
    t.process(b, true);
    EXPECT_TRUE(trace(b).empty());
    b.clear();
    // The buffer is empty: switching Hold off is enough to produce the note-offs.
    t.process(b, false);
    EXPECT_EQ(trace(b).size(), 2u); // both latched notes end at sample 0
}

TEST(MidiNoteStateTracker, PedalRetriggerReplayAndAllNotesOff)
{
    MidiNoteStateTracker t;
    auto b = events({{cc(1, 64, 127), 0}, {on(1, 60), 1}, {off(1, 60), 2}, {on(1, 62), 3}, {off(1, 62), 4},
                     {on(1, 62), 5}});
    t.process(b, false);
    EXPECT_EQ(trace(b), (V{"cc64=127@0", "on60@1", "on62@3", "on62@5"}));
    b = events({{cc(1, 64, 0), 9}});
    t.process(b, false);
    // The delayed note-off goes in before the pedal message at the same sample.
    EXPECT_EQ(trace(b), (V{"off60@9", "cc64=0@9"})); // 62 is down again: no note-off for it

    b = events({{on(1, 62), 2}});
    t.process(b, false);
    // The note-off comes first at the same sample, so the receiver does not get two note-ons in a
    // row for one key.
    EXPECT_EQ(trace(b), (V{"off62@2", "on62@2"})); // second note-on of a key that is down

    t.requestResend();
    b.clear();
    t.process(b, false);
    // The resend waits for the next call and repeats the note-ons of held keys at sample 0.
    EXPECT_EQ(trace(b), (V{"on62@0"}));

    b = events({{on(2, 50), 0}, {cc(2, 123, 0), 1}});
    t.process(b, false);
    // Controller 123 clears the keys of its own channel, here 50 on channel 2, and leaves 62 on
    // channel 1.
    EXPECT_EQ(t.countHeldKeys(), 1);
    EXPECT_EQ(trace(b), (V{"on50@0", "cc123=0@1"}));
}

TEST(MidiNoteStateTracker, PedalUpUnderHoldStillLiftsThePedal)
{
    MidiNoteStateTracker t;
    t.prepare(64);
    auto b = events({{cc(1, 64, 127), 0}});
    t.process(b, false);
    b = events({{cc(1, 64, 0), 0}});
    t.process(b, true);
    EXPECT_EQ(trace(b), V({"cc64=0@0"})) << "passed on";
    // The array counts channels from 0, so this is channel 1. If Hold hid the pedal's release, the
    // note-off at 10 below would be held back.
    EXPECT_EQ(t.pedal[0], 0);
    b = events({});
    t.process(b, false);
    // With Hold off and the pedal up, a released key ends at once.
    b = events({{on(1, 60), 0}, {off(1, 60), 10}});
    t.process(b, false);
    EXPECT_EQ(trace(b), V({"on60@0", "off60@10"}));
}
