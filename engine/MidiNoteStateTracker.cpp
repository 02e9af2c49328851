/*
 * Rewrites a block of MIDI so that released notes keep sounding under Hold or the sustain pedal. A
 * key that is down is stored with its velocity in keys; when its note-off is withheld, the
 * velocity moves to sounding until the latch or pedal lets go. process builds the new block in
 * output, first the replay and the Hold release, then the incoming events in order, and swaps it
 * with the caller's buffer.
 */
#include "engine/MidiNoteStateTracker.h"

#include <cstring>

namespace
{
// Channels are 0 to 15 in the tables here, while juce::MidiMessage counts from 1.
juce::MidiMessage noteOff(int channel, int note)
{
    return juce::MidiMessage::noteOff(channel + 1, note, juce::uint8(0));
}
} // namespace

MidiNoteStateTracker::MidiNoteStateTracker()
{
    prepare(256);
}

void MidiNoteStateTracker::prepare(int maximumEvents)
{
    // Up to three bytes plus a header per event, and the replay of every key and latched note.
    output.ensureSize(size_t(maximumEvents + 4096) * 16);
}

int MidiNoteStateTracker::countHeldKeys() const noexcept
{
    int count = 0;
    const auto* bytes = &keys[0][0];
    for (int i = 0; i < 16 * 128; ++i)
        count += bytes[i] != 0 ? 1 : 0;
    return count;
}

void MidiNoteStateTracker::releaseSounding(int channel, int position)
{
    // A note whose key is down again is left out, since its own note-off will end it; its latched
    // entry is still cleared below.
    for (int note = 0; note < 128; ++note)
        if (sounding[channel][note] != 0 && keys[channel][note] == 0)
            output.addEvent(noteOff(channel, note), position);
    std::memset(sounding[channel], 0, 128);
}

void MidiNoteStateTracker::releaseAllSounding()
{
    for (int c = 0; c < 16; ++c)
        for (int note = 0; note < 128; ++note)
            if (sounding[c][note] != 0)
                output.addEvent(noteOff(c, note), 0);
    std::memset(sounding, 0, sizeof(sounding));
}

void MidiNoteStateTracker::process(juce::MidiBuffer& midi, bool hold)
{
    output.clear();
    // The exchange takes the request and clears it in one step, so one request causes one replay
    // even if it is set from another thread.
    if (resendRequested.exchange(0) != 0)
    {
        for (int c = 0; c < 16; ++c)
            for (int note = 0; note < 128; ++note)
                if (keys[c][note] != 0)
                    output.addEvent(juce::MidiMessage::noteOn(c + 1, note, keys[c][note]), 0);
        for (int c = 0; c < 16; ++c)
            for (int note = 0; note < 128; ++note)
                if (sounding[c][note] != 0)
                    output.addEvent(juce::MidiMessage::noteOn(c + 1, note, sounding[c][note]), 0);
    }
    // True only in the block where Hold goes from on to off.
    if ((holdWasOn != 0) != hold && !hold)
        releaseAllSounding();

    for (const auto metadata : midi)
    {
        const int p = metadata.samplePosition;
        // System messages, and events that are empty or longer than three bytes, pass through
        // unchanged.
        if (metadata.numBytes < 1 || metadata.numBytes > 3 || metadata.data[0] >= 0xF0)
        {
            output.addEvent(metadata.data, metadata.numBytes, p);
            continue;
        }
        const auto message = metadata.getMessage();
        const int c = juce::jlimit(0, 15, message.getChannel() - 1);
        if (message.isNoteOn())
        {
            const int k = message.getNoteNumber();
            // Counted before the new key is stored: with no key down, this note starts a new chord
            // and the latched one ends. While a key is still held, further notes join the latch.
            if (hold && countHeldKeys() == 0)
                releaseAllSounding();
            // A second note-on for a held key gets a note-off in front of it, so that the note
            // starts anew and does not stack.
            if (keys[c][k] != 0)
                output.addEvent(noteOff(c, k), p);
            keys[c][k] = message.getVelocity();
            output.addEvent(message, p);
        }
        else if (message.isNoteOff())
        {
            const int k = message.getNoteNumber();
            // Without Hold or pedal the note-off goes on. Otherwise it is withheld: key 60 played
            // at velocity 100 leaves 100 in sounding and 0 in keys.
            if (!hold && pedal[c] == 0)
                output.addEvent(message, p);
            else
                sounding[c][k] = keys[c][k];
            keys[c][k] = 0;
        }
        else if (message.isController() && message.getControllerNumber() == 64 && message.getControllerValue() >= 64)
        {
            pedal[c] = 1;
            output.addEvent(message, p);
        }
        else if (message.isController() && message.getControllerNumber() == 64)
        {
            // Cleared under Hold too, or the channel would keep withholding note-offs once Hold is off.
            pedal[c] = 0;
            if (!hold)
                releaseSounding(c, p);
            output.addEvent(message, p);
        }
        else if (message.isController()
                 && (message.getControllerNumber() == 123 || message.getControllerNumber() == 120))
        {
            // Controllers 123 and 120 silence the channel by themselves, so the tables are emptied
            // without separate note-offs.
            std::memset(keys[c], 0, 128);
            std::memset(sounding[c], 0, 128);
            output.addEvent(message, p);
        }
        else
        {
            output.addEvent(message, p);
        }
    }
    holdWasOn = hold ? 1 : 0;
    midi.swapWith(output);
}
