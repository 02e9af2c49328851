#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// Between the host's MIDI and the engine: the keyboard Hold latch, clean re-triggers of a held key, and
// replaying held notes after the sound was replaced.
class MidiNoteStateTracker
{
public:
    MidiNoteStateTracker();

    // Reserves the output's storage so that the audio thread does not allocate.
    void prepare(int maximumEvents);
    void process(juce::MidiBuffer& midi, bool hold);
    int countHeldKeys() const noexcept;
    void requestResend() noexcept { resendRequested.store(1); }

    std::uint8_t pedal[16] = {};
    std::uint8_t keys[16][128] = {};
    std::uint8_t sounding[16][128] = {};
    std::uint8_t holdWasOn = 0;
    std::atomic<std::uint8_t> resendRequested{0};

private:
    void releaseSounding(int channel, int position);
    void releaseAllSounding();

    juce::MidiBuffer output;
};
